# Subfolders with a CMakeLists.txt of their own build their own library or program: their sources are
# left out of the enclosing folder's.
function(kz_drop_own_libraries list_name root)
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  set(result ${${list_name}})
  foreach(file ${own})
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER result EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${list_name} ${result} PARENT_SCOPE)
endfunction()

# kz_library(folder): a static library kz_<folder> of every source below src/<folder>.
function(kz_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.c)
  kz_drop_own_libraries(sources ${PROJECT_SOURCE_DIR}/src/${folder})
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kz_${folder} STATIC ${sources})
  target_include_directories(kz_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(KZ_FUZZ_COVERAGE)
    target_compile_options(kz_${folder} PRIVATE -fsanitize=fuzzer-no-link -fno-sanitize-coverage=stack-depth)
  endif()
endfunction()

# kz_link_alone(folder): a program of every object of kz_<folder> and the libraries it links, nothing
# more. An engine library that calls up into the game fails to link here, and so fails the build.
function(kz_link_alone folder)
  add_executable(kz_${folder}_links_alone ${PROJECT_SOURCE_DIR}/cmake/link_alone_main.cpp)
  target_link_libraries(kz_${folder}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kz_${folder}>")
endfunction()

# kz_test(folder): one GoogleTest program of every source below tests/<folder>.
function(kz_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  kz_drop_own_libraries(sources ${PROJECT_SOURCE_DIR}/tests/${folder})
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(test_${name} ${sources} $<TARGET_OBJECTS:kz_test_video_restorer>
                 $<TARGET_OBJECTS:kz_test_own_markers>
                 $<TARGET_OBJECTS:kz_test_input_checks>
                 $<TARGET_OBJECTS:kz_test_budget_watch>)
  target_link_libraries(test_${name} PRIVATE kz_all kz_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  kz_sanitizer_build_program(test_${name})
  if(KZ_SANITIZE)
    # Parsing GoogleTest's headers is a third of each test file's compile time. The test programs
    # compile with the same flags, so they share one precompiled header: it took 12 s a program to
    # make one each. Its target compiles nothing else, with the test programs' flags (SDL's among them)
    # and no definition a test program lacks: clang refuses a header whose macros differ from the
    # compile's, and accepts a compile that defines more (test_shell's, test_login's).
    if(NOT TARGET kz_test_headers)
      add_library(kz_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
      target_include_directories(kz_test_headers PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src
                                 ${PROJECT_SOURCE_DIR}/tools)
      target_link_libraries(kz_test_headers PRIVATE PkgConfig::SDL2 GTest::gtest GTest::gmock)
      kz_sanitizer_build_program(kz_test_headers)
      target_precompile_headers(kz_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(test_${name} REUSE_FROM kz_test_headers)
  endif()
  # The update applier's tests start a launcher ("kz.exe") and look for one by its name among all
  # processes: they run one at a time, never beside each other or the update's end-to-end run.
  set(lock)
  if(folder STREQUAL "shell")
    set(lock RESOURCE_LOCK kz_launcher_process)
  endif()
  list(LENGTH sources files)
  kz_gtest_program(test_${name} ${files} 120 ${lock})
endfunction()

# kz_gtest_program(TARGET SOURCE-FILES TIMEOUT [PROPERTY VALUE...]): the ctest tests of a GoogleTest
# program, with SDL's dummy drivers. The normal build has a ctest test per GoogleTest test, each in a
# process of its own, to run one by name. The sanitizer build, which CI runs, runs the program in
# shards of about four source files' tests (GoogleTest's own sharding): every test still runs, and
# the sanitizers check each shard's whole run, but a sanitized process's start and leak check, which
# cost more than most tests, are paid per shard rather than per test. Either weighs a whole core in
# the tests' resource plan (scripts/test.sh).
function(kz_gtest_program target files timeout)
  if(KZ_SANITIZE)
    math(EXPR shards "(${files} + 3) / 4")
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      # Each shard runs in a folder of its own: the client's process markers (the report facility's
      # among them) are lock files in the working folder unless a test names another, and a shard
      # holds its markers for its whole run, so a shard beside it in the same folder would count
      # another client running (and a data-file start-up then ends the process).
      set(folder ${CMAKE_CURRENT_BINARY_DIR}/shards/${target}_${index})
      file(MAKE_DIRECTORY ${folder})
      add_test(NAME ${target}_shard${index} COMMAND ${target} WORKING_DIRECTORY ${folder})
      set_tests_properties(${target}_shard${index} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
        TIMEOUT 900 RESOURCE_GROUPS "cpus:2" ${ARGN})
    endforeach()
  else()
    # Each test process runs in an empty folder of its own, for the same reason as a shard above:
    # GoogleTest's discovery starts every test through the program's "emulator".
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/in_own_folder.sh)
    # One variable per property: the properties are handed on as a flat list, so a value holding ';'
    # would be split into names and values.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
                 TIMEOUT ${timeout} RESOURCE_GROUPS "cpus:2" ${ARGN})
  endif()
endfunction()

# kz_sanitizer_build_program(target): in the sanitizer build, a test or benchmark program's own code is
# compiled without optimisation (it compiles in two thirds of the time; the libraries it exercises
# keep theirs, and the sanitizers check it all the same).
function(kz_sanitizer_build_program target)
  if(KZ_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# kz_write_batch_manifest(FILE): every target's sources that a batched build may put in one compiler
# run, a line each (target, language, source), for the check of file-local names
# (tests/layering/check_file_local_names.py). A source that compiles alone is left out.
function(kz_write_batch_manifest file)
  set(rows)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        get_source_file_property(alone ${path} DIRECTORY ${source_dir} SKIP_UNITY_BUILD_INCLUSION)
        if(alone)
          continue()
        endif()
        set(language CXX)
        if(path MATCHES "\\.c$")
          set(language C)
        endif()
        list(APPEND rows "${target}\t${language}\t${path}\n")
      endforeach()
    endforeach()
  endwhile()
  list(JOIN rows "" content)
  file(WRITE ${file}.new "${content}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()
