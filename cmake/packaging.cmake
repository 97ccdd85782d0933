# The Debian package, made by `cpack -G DEB` in a Release build (scripts/package.sh). CPack
# installs the project's install rules under /usr; debian_documents.cmake then strips the
# program, adds the Debian copyright file and changelog and compresses what Debian policy
# wants compressed.

set(MIRAVEL_PACKAGE_MAINTAINER "The MiravelGroomIO authors <miravel-groom-io@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miravel-groom-io)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The MiravelGroomIO authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert hair and fur grooms between JSON and Alembic")
set(CPACK_PACKAGE_DESCRIPTION
    "miravel_groom_io moves one static hair or fur groom between a JSON groom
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

# Read by debian_documents.cmake, which runs inside CPack.
set(CPACK_MIRAVEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_MIRAVEL_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_MIRAVEL_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_MIRAVEL_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_documents.cmake)

include(CPack)
