# The machine room of scenes 3 and 6 on the recording backend.
if(TARGET ferrolith_machineroom)
  ferrolith_test(test_machineroom SOURCES test_machineroom.cpp LIBS ferrolith_machineroom)
endif()
