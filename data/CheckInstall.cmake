# Installs the build into a scratch prefix and checks what lands there.
# cmake -DBUILD=<build dir> -P CheckInstall.cmake
set(prefix "${BUILD}/install-check/usr")
file(REMOVE_RECURSE "${BUILD}/install-check")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(f bin/dorvali share/applications/dorvali.desktop
          share/icons/hicolor/16x16/apps/dorvali.png share/icons/hicolor/48x48/apps/dorvali.png
          share/icons/hicolor/256x256/apps/dorvali.png share/icons/hicolor/512x512/apps/dorvali.png)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/dorvali.desktop" entry)
foreach(line "Exec=${prefix}/bin/dorvali" "Icon=dorvali" "Name=Dorvali" "Type=Application")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "desktop entry lacks '${line}':\n${entry}")
  endif()
endforeach()
file(REMOVE_RECURSE "${BUILD}/install-check")
