# Test of the installation (cmake -P): installs the build into PREFIX, checks the layout, starts
# the installed program through its start script from another folder at skin scale 1 and 2 and
# reads the size of its first painted frame, and validates the desktop entry and the file types.
# Only a skin loaded from the installed "gp_skins" takes the scale from "kp_scale.ini" (the
# built-in fallback is always unscaled), so a doubled frame shows the program found its skin.
function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BIN} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  fail("cmake --install failed: ${rc}")
endif()
foreach(f ${BINDIR}/kx48pro ${APPDIR}/kx48pro ${APPDIR}/SkinPackager_Q5_2_1 ${APPDIR}/gp_skins/default
          ${APPDIR}/gp_skins/default.skin ${DATADIR}/applications/kx48pro.desktop
          ${DATADIR}/icons/hicolor/256x256/apps/kx48pro.png ${DATADIR}/mime/packages/kx48pro.xml)
  if(NOT EXISTS ${PREFIX}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()

# Width and height of a PNG file, from its header.
function(png_size file out_w out_h)
  file(READ ${file} hex OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${hex} 0 8 w)
  string(SUBSTRING ${hex} 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out_w} ${w} PARENT_SCOPE)
  set(${out_h} ${h} PARENT_SCOPE)
endfunction()

foreach(scale 1 2)
  set(home ${PREFIX}-home${scale})
  file(REMOVE_RECURSE ${home})
  file(WRITE ${home}/Documents/Kestrelton/kx48/kp_scale.ini "[scale]\nX=${scale}\nY=${scale}\n")
  set(shot ${home}/shot.png)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} KX48PRO_SCREENSHOT=${shot} KX48PRO_SCREENSHOT_DELAY=0
            ${PREFIX}/${BINDIR}/kx48pro
    WORKING_DIRECTORY ${home}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "screenshot saved in" OR NOT EXISTS ${shot})
    fail("the installed program at scale ${scale} did not paint (${rc}):\n${out}")
  endif()
  if(out MATCHES "Skin package \"default\"")
    fail("the installed program did not read its default package:\n${out}")
  endif()
  png_size(${shot} w${scale} h${scale})
  file(REMOVE_RECURSE ${home})
endforeach()
math(EXPR w2_expected "2 * ${w1}")
math(EXPR h2_expected "2 * ${h1}")
if(w1 LESS 200 OR NOT w2 EQUAL w2_expected OR NOT h2 EQUAL h2_expected)
  fail("frames ${w1}x${h1} at scale 1 and ${w2}x${h2} at scale 2: the skin was not the installed one")
endif()

if(NOT VALIDATE)
  fail("desktop-file-validate is missing (scripts/setup.sh installs it)")
endif()
execute_process(COMMAND ${VALIDATE} ${PREFIX}/${DATADIR}/applications/kx48pro.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  fail("desktop-file-validate: ${out}")
endif()

if(NOT UPDATE_MIME)
  fail("update-mime-database is missing (shared-mime-info)")
endif()
execute_process(COMMAND ${UPDATE_MIME} ${PREFIX}/${DATADIR}/mime RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "[Ee]rror|[Ww]arning")
  fail("update-mime-database: ${out}")
endif()
file(READ ${PREFIX}/${DATADIR}/mime/globs2 globs)
foreach(pair "x-kx48pro-preset:\\*\\.kx48" "x-kx48pro-preset-package:\\*\\.pkg"
             "x-kx48pro-factory-presets:\\*\\.fpp" "x-kx48pro-skin:\\*\\.skin")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 type)
  list(GET pair 1 glob)
  if(NOT globs MATCHES "application/${type}:${glob}\n")
    fail("file type application/${type} has no glob ${glob}:\n${globs}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
