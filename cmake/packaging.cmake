# The Debian packages, made by `cpack -G DEB` in a Release build (scripts/package.sh): the
# program, and the Python module when it is built. CPack installs each component's install
# rules under /usr; debian_documents.cmake then strips the binaries, adds the Debian copyright
# file and changelog to each package and compresses what Debian policy wants compressed.

set(MIRAVEL_PACKAGE_MAINTAINER "The MiravelGroomIO authors <miravel-groom-io@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miravel-groom-io)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The MiravelGroomIO authors")
# Each package's description begins with its summary line. CPack's own summary is left at its
# default, which it does not put in front of a package's description.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "convert hair and fur grooms between JSON and Alembic
miravel_groom_io moves one static hair or fur groom between a JSON groom
document and an Alembic archive (Ogawa back end). `write` validates the
document and stores the strands, their point, strand and groom attributes and
a copy of the document's other members in an archive; `read` turns an archive,
also one made by another tool, back into a groom document. Output is written
beside the destination and renamed into place only when complete, and an
existing file is never replaced, so the tool is safe in batch and farm jobs.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MIRAVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME miravel-groom-io)
if(MIRAVEL_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-miravel-groom-io)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # Built for one Python minor version; numpy is loaded when the module first needs it.
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS blender)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "Python module to convert hair and fur grooms between numpy and Alembic
The module miravel_groom_io runs the conversions of miravel_groom_io in
Python: write(groom, path) stores a groom given as a dict, with numpy arrays
for positions, counts and attributes, as an Alembic archive; read(path)
returns an archive's groom with numpy arrays. The same validation, messages
and safe output as the program, without JSON text in between. A Blender
add-on on the module, installed for Debian's Blender, imports and exports
grooms as hair curves (File > Import and File > Export > Groom).")
endif()

# Read by debian_documents.cmake, which runs inside CPack.
set(CPACK_MIRAVEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_MIRAVEL_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_MIRAVEL_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_MIRAVEL_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_MIRAVEL_PYTHON_DIR ${MIRAVEL_PYTHON_INSTALL_DIR})
set(CPACK_MIRAVEL_PYTHON_DOC_DIR ${MIRAVEL_PYTHON_DOC_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_documents.cmake)

include(CPack)
