# Runs inside CPack after the install rules have filled the staging folders (one per component,
# each a package) and before the Debian packages are made from them. Strips the binaries as
# Debian's own packages are stripped, adds the Debian copyright file and changelog to each
# package and compresses the manual page and the changelog as Debian wants.

set(packaging ${CPACK_MIRAVEL_SOURCE_DIR}/packaging)

function(gzip_file path)
  execute_process(COMMAND gzip -9nf ${path} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The licence text after the copyright line, as a Debian copyright "License:" paragraph:
# each line indented by one blank, an empty line written as " .".
function(write_copyright destination)
  file(READ ${CPACK_MIRAVEL_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Redistribution" start)
  string(SUBSTRING "${licence}" ${start} -1 terms)
  string(REGEX REPLACE "\n+$" "" terms "${terms}")
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(READ ${packaging}/copyright.in header)
  file(WRITE ${destination} "${header} ${terms}\n")
endfunction()

function(check_changelog_version)
  file(STRINGS ${packaging}/changelog first_line LIMIT_COUNT 1)
  set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${version}\\) ")
    message(FATAL_ERROR "packaging/changelog must begin with an entry for ${version}: ${first_line}")
  endif()
endfunction()

function(strip_binary path)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded ${path}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Every package's documentation folder holds the copyright file and the changelog.
function(add_debian_documents doc)
  write_copyright(${doc}/copyright)
  file(COPY_FILE ${packaging}/changelog ${doc}/changelog.Debian)
  gzip_file(${doc}/changelog.Debian)
endfunction()

check_changelog_version()

set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/program${CPACK_PACKAGING_INSTALL_PREFIX})
strip_binary(${stage}/${CPACK_MIRAVEL_BIN_DIR}/miravel_groom_io)
gzip_file(${stage}/${CPACK_MIRAVEL_MAN_DIR}/man1/miravel_groom_io.1)
# The copyright file carries the licence in full.
file(REMOVE ${stage}/${CPACK_MIRAVEL_DOC_DIR}/LICENSE)
add_debian_documents(${stage}/${CPACK_MIRAVEL_DOC_DIR})

set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/python${CPACK_PACKAGING_INSTALL_PREFIX})
if(IS_DIRECTORY ${stage})
  file(GLOB modules ${stage}/${CPACK_MIRAVEL_PYTHON_DIR}/*.so)
  foreach(module ${modules})
    strip_binary(${module})
  endforeach()
  add_debian_documents(${stage}/${CPACK_MIRAVEL_PYTHON_DOC_DIR})
endif()
