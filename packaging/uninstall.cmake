# Removes what the last `cmake --install` of this build put in place, as
# its install manifest lists it; run as `cmake --build BUILD --target uninstall`.
if(NOT DEFINED manifest OR NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to remove: ${manifest} is missing (was `cmake --install` run from this build?)")
endif()
file(STRINGS "${manifest}" installed)
foreach(file IN LISTS installed)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
