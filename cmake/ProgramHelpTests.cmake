# Every program the build makes, and every script people run, answers its help
# flag by printing and nothing else (tools/check-help runs it in empty folders
# and checks they stay so). The programs are found among the build's targets,
# so a new program is covered without a line here; the scripts are listed.

# _ktn_executables(DIR OUT): the executable targets of DIR and its subfolders.
function(_ktn_executables dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _ktn_executables(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# ktn_program_help_tests(): one test ProgramHelp.NAME per program and script.
# Fuzz targets answer libFuzzer's -help=1, test programs GoogleTest's --help,
# every other program and script --help and -h.
function(ktn_program_help_tests)
  set(check /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/check-help --source-tree ${PROJECT_SOURCE_DIR})
  _ktn_executables(${PROJECT_SOURCE_DIR} programs)
  foreach(p ${programs})
    get_target_property(options ${p} LINK_OPTIONS)
    get_target_property(libs ${p} LINK_LIBRARIES)
    if("-fsanitize=fuzzer" IN_LIST options)
      set(flags -help=1)
    elseif("PlatformCoreTesting" IN_LIST libs OR "GTest::gtest" IN_LIST libs OR "GTest::gtest_main" IN_LIST libs)
      set(flags --help)
    else()
      set(flags --help -h)
    endif()
    add_test(NAME ProgramHelp.${p} COMMAND ${check} $<TARGET_FILE:${p}> ${flags})
    set_tests_properties(ProgramHelp.${p} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
    # The sanitizers' options, which the build gives the programs it runs itself.
    if(KTN_TEST_ENVIRONMENT)
      set_tests_properties(ProgramHelp.${p} PROPERTIES ENVIRONMENT "${KTN_TEST_ENVIRONMENT}")
    endif()
  endforeach()
  set(scripts
      tools/run-demo tools/run-tests tools/setup.sh tools/demo.sh tools/fuzz.sh tools/check-help
      tools/bench-base.sh tools/bench-takeoff.sh tools/bench-takeoff-peer.py tools/bench-dxf.sh
      tools/bench-hatch.sh tools/code-order.sh tools/bench/alternate tools/bench/make-block-drawing tools/bench/make-hatch-drawing
      tools/bench/same-dxf tools/demo/quantity-table
      tools/floorplan/make-floor-plan tools/kitpack/make-kitpack-samples.py tools/skins/make-sample-skins.py
      tools/gallery/make-sample-gallery.py
      tools/icons/make-icons.py
      platform/ui/testing/ibus-pinyin.sh .ci/run)
  foreach(s ${scripts})
    add_test(NAME ProgramHelp.${s} COMMAND ${check} ${PROJECT_SOURCE_DIR}/${s} --help -h)
    set_tests_properties(ProgramHelp.${s} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
