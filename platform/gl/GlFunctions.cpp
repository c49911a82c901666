/*
 * Fills the function table by expanding the shared list once more, one lookup for each entry.
 */
#include "gl/GlFunctions.h"

namespace platform {

// Stops at the first null answer, so after false the later members have not been looked up and the
// table must not be used.
bool GlFunctions::load(const Lookup& lookup, std::string& missing) {
#define QUILLMERE_GL_LOAD(type, name)                                                                                  \
    name = reinterpret_cast<type>(lookup("gl" #name));                                                                 \
    if (!name) {                                                                                                       \
        missing = "gl" #name;                                                                                          \
        return false;                                                                                                  \
    }
    QUILLMERE_GL_FUNCTIONS(QUILLMERE_GL_LOAD)
#undef QUILLMERE_GL_LOAD
    return true;
}

} // namespace platform
