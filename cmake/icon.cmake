# Zarvo's icon is one drawing, desktop/zarvo.svg, at every size: the icon theme's pictures and
# the program's own window icon are its renderings. zarvo_program_icon(target) renders it in
# the calling folder's build folder and compiles the renderings into target under
# :/icons/SIZE/org.zarvo.Zarvo.png; desktop/ installs the same files into the icon theme.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ZARVO_ICON_SVG ${PROJECT_SOURCE_DIR}/desktop/zarvo.svg)
set(ZARVO_ICON_SIZES 16 24 32 48 64 128 256)

function(zarvo_program_icon target)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(size IN LISTS ZARVO_ICON_SIZES)
    set(png ${icon_dir}/${size}/org.zarvo.Zarvo.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${ZARVO_ICON_SVG}
      DEPENDS ${ZARVO_ICON_SVG}
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  # Format 1 keeps no file times, so that two builds of one commit give the same program.
  qt_add_resources(${target} zarvo_icon_pictures PREFIX /icons BASE ${icon_dir} FILES ${pngs}
                   OPTIONS --format-version 1)
  set_property(GLOBAL PROPERTY ZARVO_ICON_DIR ${icon_dir})
endfunction()
