# The icon at each size of the Windows icon file, from its SVG.
string(REPLACE "," ";" SIZES "${SIZES}")
foreach(size ${SIZES})
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} ${SVG} -o ${FOLDER}/icon-${size}.png
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
