# Script mode: writes a C++ source holding a file's bytes and a terminating zero byte.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAMESPACE=<namespace> -DSYMBOL=<name> -P EmbedFile.cmake
# The source defines <namespace>::<name>[] and <namespace>::<name>Size (the size without the zero).
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}.tmp"
     "// Written by the build from ${INPUT}.\n"
     "#include <cstddef>\n\n"
     "namespace ${NAMESPACE}\n{\n"
     "extern const char ${SYMBOL}[] = {\n    ${bytes}'\\0'\n};\n"
     "extern const std::size_t ${SYMBOL}Size = ${size};\n"
     "} // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
