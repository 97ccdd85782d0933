# Header-only dependencies taken from the build machine when cross-compiling: RapidJSON, and
# Imath's vector and matrix templates (no Imath library is linked). Only their own folders
# are put on the include path, never the machine's whole include folder, whose C library
# headers belong to another system.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder rapidjson Imath)
  if(NOT EXISTS ${MIRAVEL_HOST_INCLUDE_DIR}/${folder})
    message(FATAL_ERROR "${MIRAVEL_HOST_INCLUDE_DIR}/${folder} is missing")
  endif()
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK ${MIRAVEL_HOST_INCLUDE_DIR}/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()
set(RAPIDJSON_INCLUDE_DIR ${host_headers})
add_library(Imath::Imath INTERFACE IMPORTED)
target_include_directories(Imath::Imath SYSTEM INTERFACE ${host_headers} ${host_headers}/Imath)
