# Copies the conversion table beside the built program when it exists.
if(EXISTS "${SOURCE}")
  file(COPY "${SOURCE}" DESTINATION "${TARGET_DIR}")
endif()
