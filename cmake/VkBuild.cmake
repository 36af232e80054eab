# Build helpers: one OBJECT library per module or stand-in, collected into two static libraries.

# Float maths must round exactly like single-precision IEEE (no contraction, no fast-math) and
# integer arithmetic wraps as on the console.
add_library(vk_flags INTERFACE)
target_compile_options(vk_flags INTERFACE -ffp-contract=off -fno-fast-math -fwrapv -Wall -Wextra)
target_include_directories(vk_flags INTERFACE ${CMAKE_SOURCE_DIR})
if(VK_WERROR)
  target_compile_options(vk_flags INTERFACE -Werror)
endif()
if(VK_SANITIZE)
  target_compile_options(vk_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                            -fno-omit-frame-pointer)
  target_link_options(vk_flags INTERFACE -fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY VK_ENGINE_OBJECTS "")
set_property(GLOBAL PROPERTY VK_PLATFORM_OBJECTS "")
set_property(GLOBAL PROPERTY VK_LINK_LIBS "")

# Every immediate subfolder of DIR that has a CMakeLists.txt.
function(vk_add_folders dir)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

function(_vk_object_library target list_property)
  add_library(${target} OBJECT ${ARGN})
  target_link_libraries(${target} PUBLIC vk_flags)
  set_property(GLOBAL APPEND PROPERTY ${list_property} ${target})
endfunction()

# vk_module(<Module> sources...): an engine module, part of vkengine.
function(vk_module name)
  _vk_object_library(Vk${name} VK_ENGINE_OBJECTS ${ARGN})
endfunction()

# vk_platform(<Library> sources...): a stand-in library, part of vkplatform.
function(vk_platform name)
  _vk_object_library(Pf${name} VK_PLATFORM_OBJECTS ${ARGN})
endfunction()

# vk_link(<libs>...): a host library the stand-ins need (SDL2, libpng, ...).
function(vk_link)
  set_property(GLOBAL APPEND PROPERTY VK_LINK_LIBS ${ARGN})
endfunction()

function(vk_finish_libraries)
  get_property(engine GLOBAL PROPERTY VK_ENGINE_OBJECTS)
  get_property(platform GLOBAL PROPERTY VK_PLATFORM_OBJECTS)
  get_property(links GLOBAL PROPERTY VK_LINK_LIBS)
  set(engine_objs "")
  foreach(t ${engine})
    list(APPEND engine_objs $<TARGET_OBJECTS:${t}>)
  endforeach()
  set(platform_objs "")
  foreach(t ${platform})
    list(APPEND platform_objs $<TARGET_OBJECTS:${t}>)
  endforeach()
  add_library(vkplatform STATIC ${platform_objs})
  target_link_libraries(vkplatform PUBLIC vk_flags vkbase ${links})
  add_library(vkengine STATIC ${engine_objs})
  target_link_libraries(vkengine PUBLIC vk_flags vkplatform vkbase lua50)
endfunction()

# vk_test(<Name> SOURCES files... [LIBS libs...]): a GoogleTest executable registered with CTest.
function(vk_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vkengine vkplatform GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  target_compile_definitions(${name} PRIVATE VK_SHARED_DIR="${VK_SHARED_DIR}"
                                             VK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  # Each build's runs get a scratch folder of their own (gtest's TempDir), so the same test built
  # in two places never writes over the other's files.
  set(tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp/${name})
  file(MAKE_DIRECTORY ${tmp})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "TEST_TMPDIR=${tmp}/")
  # The rasterizer shares the rows of large triangles among threads and the pixels must not depend
  # on it: the suites with golden images run again with every triangle shared out (their scenes are
  # small, so a normal run draws them on one thread).
  # (One variable only: a list here would be split into separate properties.)
  if(name IN_LIST VK_TILED_TESTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_SUFFIX .TilesShared
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES ENVIRONMENT VK_RASTER_SPLIT=all)
  endif()
endfunction()
set(VK_TILED_TESTS RwTest RtCharsetTest MapTest ShellScreenTest Sprite2dTest TextTest PrimTest ModelTest)

# vk_benchmark(<Name> SOURCES files... [LIBS libs...]): a Google Benchmark executable (not run by CTest).
function(vk_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} vkengine vkplatform benchmark::benchmark
                                        benchmark::benchmark_main)
endfunction()

# vk_module_dir(<Module>) / vk_platform_dir(<Library>): every .cpp of the current folder.
function(vk_module_dir name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vk_module(${name} ${srcs})
endfunction()

function(vk_platform_dir name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vk_platform(${name} ${srcs})
endfunction()
