# The Windows programs' own resources: the icon, and the manifest that lets them take paths past
# 260 characters and read narrow strings as UTF-8 (Qt sets the DPI awareness itself).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)

set(windows_made ${PROJECT_BINARY_DIR}/windows)
set(icon_sizes 16 24 32 48 64 128 256)
string(REPLACE ";" "," icon_sizes_text "${icon_sizes}")
set(icon_pngs)
foreach(size ${icon_sizes})
  list(APPEND icon_pngs ${windows_made}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${windows_made}/stampora.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_made}
  COMMAND ${CMAKE_COMMAND} -DRSVG=${RSVG_CONVERT} -DSVG=${PROJECT_SOURCE_DIR}/data/stampora.svg
          -DFOLDER=${windows_made} "-DSIZES=${icon_sizes_text}"
          -P ${CMAKE_CURRENT_LIST_DIR}/icon_pngs.cmake
  COMMAND ${IMAGEMAGICK_CONVERT} ${icon_pngs} ${windows_made}/stampora.ico
  DEPENDS ${PROJECT_SOURCE_DIR}/data/stampora.svg
  COMMENT "The Windows icon")
add_custom_target(stampora_windows_icon DEPENDS ${windows_made}/stampora.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/stampora.rc.in ${windows_made}/stampora.rc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/stampora.manifest ${windows_made}/stampora.manifest
               COPYONLY)

function(add_windows_resources target)
  target_sources(${target} PRIVATE ${windows_made}/stampora.rc)
  add_dependencies(${target} stampora_windows_icon)
  set_property(SOURCE ${windows_made}/stampora.rc APPEND PROPERTY OBJECT_DEPENDS
               ${windows_made}/stampora.ico ${windows_made}/stampora.manifest)
endfunction()
