# The help file "Orvex.chm", compiled from the HTML sources in help/ with chmcmd
# (Debian package fp-utils) and placed beside the executable.
#
# The pages are UTF-8 and say so in their <meta> charset. The project, contents and
# index files (Orvex.hhp, .hhc, .hhk) are kept in UTF-8 too, but CHM viewers read
# their texts (title, contents and index entries) in the code page of the help
# file's language, Russian 0x419, that is Windows-1251: they are converted with
# iconv on the way into the build folder. chmcmd writes its output beside the
# .hhp, so everything is copied into a build folder and compiled there.

find_program(ORVEX_CHMCMD NAMES chmcmd chmcmd-3.2.2
  DOC "CHM compiler of Free Pascal (Debian package fp-utils)")

if(NOT ORVEX_CHMCMD)
  message(WARNING "chmcmd not found (Debian package fp-utils): the help file Orvex.chm is not built")
else()
  find_program(ORVEX_ICONV NAMES iconv DOC "iconv, to convert the help's contents to Windows-1251")

  set(_orvex_help_src ${CMAKE_CURRENT_LIST_DIR}/help)
  set(_orvex_help_work ${CMAKE_CURRENT_BINARY_DIR}/help)
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(_orvex_help_outdir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(_orvex_help_outdir ${CMAKE_BINARY_DIR})
  endif()
  set(_orvex_help_chm ${_orvex_help_outdir}/Orvex.chm)

  # Pages and style sheet, copied unchanged; the same list as [FILES] in Orvex.hhp.
  set(_orvex_help_pages
    index.html
    exercise.html
    radar.html
    ownship.html
    analysis.html
    board.html
    testing.html
    folders.html
    style.css)
  # Project, contents and index, converted to Windows-1251.
  set(_orvex_help_sitemaps Orvex.hhp Orvex.hhc Orvex.hhk)

  set(_orvex_help_depends ${CMAKE_CURRENT_LIST_FILE})
  set(_orvex_help_copy)
  foreach(_orvex_help_f IN LISTS _orvex_help_pages _orvex_help_sitemaps)
    list(APPEND _orvex_help_depends ${_orvex_help_src}/${_orvex_help_f})
  endforeach()
  foreach(_orvex_help_f IN LISTS _orvex_help_pages)
    list(APPEND _orvex_help_copy ${_orvex_help_src}/${_orvex_help_f})
  endforeach()

  set(_orvex_help_convert)
  foreach(_orvex_help_f IN LISTS _orvex_help_sitemaps)
    if(ORVEX_ICONV)
      list(APPEND _orvex_help_convert
        COMMAND ${ORVEX_ICONV} -f UTF-8 -t CP1251
                -o ${_orvex_help_work}/${_orvex_help_f} ${_orvex_help_src}/${_orvex_help_f})
    else()
      list(APPEND _orvex_help_convert
        COMMAND ${CMAKE_COMMAND} -E copy ${_orvex_help_src}/${_orvex_help_f} ${_orvex_help_work}/)
    endif()
  endforeach()
  if(NOT ORVEX_ICONV)
    message(WARNING "iconv not found: the contents and index of Orvex.chm stay in UTF-8 "
                    "and may show garbled in CHM viewers")
  endif()

  add_custom_command(
    OUTPUT ${_orvex_help_chm}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_orvex_help_work}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_orvex_help_work} ${_orvex_help_outdir}
    COMMAND ${CMAKE_COMMAND} -E copy ${_orvex_help_copy} ${_orvex_help_work}/
    ${_orvex_help_convert}
    # chmcmd writes Orvex.chm beside the copied Orvex.hhp.
    COMMAND ${CMAKE_COMMAND} -E chdir ${_orvex_help_work} ${ORVEX_CHMCMD} Orvex.hhp
    # Fails when chmcmd wrote no file.
    COMMAND ${CMAKE_COMMAND} -E copy ${_orvex_help_work}/Orvex.chm ${_orvex_help_chm}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS ${_orvex_help_depends}
    COMMENT "Compiling the help file Orvex.chm"
    VERBATIM)
  add_custom_target(orvex_help ALL DEPENDS ${_orvex_help_chm})
endif()
