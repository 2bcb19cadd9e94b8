# Links the engine and the game whole, so the static registrars of every component class run.
function(hh_link_engine target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hh_engine>" hh_warnings)
endfunction()

function(hh_link_whole target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hh_engine>")
  get_target_property(_type hh_game TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hh_game>")
  endif()
  target_link_libraries(${target} PRIVATE hh_warnings)
endfunction()
