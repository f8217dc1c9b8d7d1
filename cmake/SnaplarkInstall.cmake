# What an installation holds besides the program and its private files
# (cmake/SnaplarkProduct.cmake): the desktop entry, the application icon,
# AppStream metainfo, the man page and bash completion, all from packaging/.
#   share/applications/snaplark.desktop
#   share/icons/hicolor/scalable/apps/snaplark.svg and NxN/apps/snaplark.png
#   share/metainfo/io.github.snaplark.Snaplark.metainfo.xml (named after its id)
#   share/man/man1/snaplark.1
#   share/bash-completion/completions/snaplark

set(snaplark_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${snaplark_packaging_dir}/snaplark.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${snaplark_packaging_dir}/snaplark.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME snaplark)

# The desktop entry, icon and metainfo describe the window: a build without
# it has none to offer.
if(NOT SNAPLARK_GUI)
  return()
endif()

install(FILES ${snaplark_packaging_dir}/snaplark.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${snaplark_packaging_dir}/io.github.snaplark.Snaplark.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG drawn by hand, and PNGs made from it at build time by
# rsvg-convert (librsvg2-bin), for desktops that want pixels.
set(snaplark_icon_svg ${snaplark_packaging_dir}/snaplark.svg)
set(snaplark_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${snaplark_icon_svg} DESTINATION ${snaplark_icon_dir}/scalable/apps)

find_program(SNAPLARK_RSVG_CONVERT rsvg-convert)
if(NOT SNAPLARK_RSVG_CONVERT)
  message(WARNING "rsvg-convert (librsvg2-bin) not found: the PNG icons are not made, "
                  "only the SVG is installed. scripts/setup --build installs it.")
  return()
endif()
set(snaplark_icon_pngs)
foreach(size 16 32 48 64 128 256)
  set(png ${PROJECT_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/snaplark.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps
    COMMAND ${SNAPLARK_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${snaplark_icon_svg}
    DEPENDS ${snaplark_icon_svg}
    COMMENT "Making the ${size}x${size} icon"
    VERBATIM)
  list(APPEND snaplark_icon_pngs ${png})
  install(FILES ${png} DESTINATION ${snaplark_icon_dir}/${size}x${size}/apps)
endforeach()
add_custom_target(snaplark_icons ALL DEPENDS ${snaplark_icon_pngs})
