# Writes a C++ source holding text files as string constants:
#   cmake -DOUTPUT=file.cpp -DNAME=symbol -DINPUTS="a;b;c" -P embed_text.cmake
# defines `const EmbeddedText NAME[]` and `const std::size_t NAME_count`, each entry with the
# file's name (without folders) and its whole text.
set(body "// Generated from the files listed below; edit those, not this.\n#include <cstddef>\n\n")
string(APPEND body "struct EmbeddedText {\n    const char* name;\n    const char* text;\n};\n\n")
string(APPEND body "extern const EmbeddedText ${NAME}[];\nextern const std::size_t ${NAME}_count;\n\n")
string(APPEND body "const EmbeddedText ${NAME}[] = {\n")
set(count 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(file_name "${input}" NAME)
  file(READ "${input}" text)
  string(APPEND body "    {\"${file_name}\", R\"quillmere_text(${text})quillmere_text\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  string(APPEND body "    {nullptr, nullptr},\n")
endif()
string(APPEND body "};\nconst std::size_t ${NAME}_count = ${count};\n")
file(WRITE "${OUTPUT}.part" "${body}")
file(COPY_FILE "${OUTPUT}.part" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.part")
