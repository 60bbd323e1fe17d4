# Writes the sample world and its classic save slots, then touches the stamp. The build runs it when the
# generator's binary or this script is newer than the stamp, or when the stamp or the sample's SAMPLE.TXT is
# missing.
#   cmake -DGENERATOR=<vuldo-sample> -DOUT=<folder> -DSTAMP=<file> -P SampleWorld.cmake
execute_process(COMMAND "${GENERATOR}" --out "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The sample world could not be written")
endif()
# The classic save slots stand in the composed world: the finished sample is activated to make them.
execute_process(COMMAND "${GENERATOR}" --out "${OUT}" --classic-saves "${OUT}-slot-work" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The sample's classic save slots could not be written")
endif()
file(TOUCH "${STAMP}")
