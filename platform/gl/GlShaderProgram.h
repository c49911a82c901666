#pragma once

#include "gl/GlFunctions.h"

#include <memory>
#include <string>

namespace platform {

// The renderer's one program: a texture sampled at the vertex's coordinates, times the vertex
// colour. Positions are target pixels, carried to clip space by one uniform (scale, offset).
class GlShaderProgram {
public:
    enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

    // Nothing, with the compiler's or linker's log, when it cannot be built.
    static std::unique_ptr<GlShaderProgram> build(const GlFunctions& gl, bool es, std::string& error);
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    void use() const;
    // clip = pixel * scale + offset.
    void setPixelsToClip(float scaleX, float scaleY, float offsetX, float offsetY) const;

private:
    GlShaderProgram(const GlFunctions& gl, GLuint program);

    const GlFunctions& gl_;
    GLuint program_;
    GLint pixelsToClip_ = -1;
    GLint sampler_ = -1;
};

} // namespace platform
