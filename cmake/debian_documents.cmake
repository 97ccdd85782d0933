# Runs inside CPack after the install rules have filled the staging folder and before the
# Debian package is made from it. Strips the program as Debian's own packages are stripped,
# adds the copyright file (the licence in Debian's format) and the changelog, and compresses
# the manual page and the changelog as Debian wants.

set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${stage}/${CPACK_MIRAVEL_DOC_DIR})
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

check_changelog_version()
execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded
                        ${stage}/${CPACK_MIRAVEL_BIN_DIR}/miravel_groom_io COMMAND_ERROR_IS_FATAL ANY)
gzip_file(${stage}/${CPACK_MIRAVEL_MAN_DIR}/man1/miravel_groom_io.1)
write_copyright(${doc}/copyright)
# The copyright file carries the licence in full.
file(REMOVE ${doc}/LICENSE)
file(COPY_FILE ${packaging}/changelog ${doc}/changelog.Debian)
gzip_file(${doc}/changelog.Debian)
