# Programs link the engine's and the game's objects whole, so the static registrars of every
# component class run (an archive would drop the objects nothing refers to).
function(hh_link_engine target)
  target_link_libraries(${target} PRIVATE hh_engine hh_warnings)
endfunction()

function(hh_link_whole target)
  target_link_libraries(${target} PRIVATE hh_engine hh_game hh_warnings)
endfunction()
