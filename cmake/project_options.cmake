# The include folder through which a target reaches the folder dir as
# "<dir relative to the source tree>/...": a folder of the build tree holding
# only a link to dir, so that nothing beside dir is found through it.
function(varnoth_room_include out target dir)
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${dir})
  set(root ${PROJECT_BINARY_DIR}/rooms/${target})
  get_filename_component(parent ${root}/${room} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${dir} ${root}/${room} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Warnings and sanitizers for the project's own targets only: third-party
# headers are included as system headers and are not held to them.
function(varnoth_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${VARNOTH_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                             $<$<BOOL:${VARNOTH_WERROR}>:-Werror>)
    # GCC 12 warns of overlapping copies inside std::string when optimising
    # "text" + std::string, where no copy can overlap; later versions do not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
  # A target sees its own room, and the rooms of the libraries it links and no
  # others, so that an include of a room above it fails to build.
  varnoth_room_include(room_root ${target} ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${target} PUBLIC ${room_root})
  target_compile_definitions(${target} PRIVATE VARNOTH_VERSION="${PROJECT_VERSION}")
endfunction()

if(VARNOTH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The Windows program ships as one file: let the linker drop every function
# and datum nothing calls, and strip the symbols of what is released.
if(MINGW)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

if(EMSCRIPTEN)
  # How a program of the web build that runs under node (the tests and the
  # tools) is linked: the real file system, and the WebAssembly compiled
  # at once, as this emscripten's loader would otherwise fetch() a file path
  # from a node that has fetch().
  set(VARNOTH_NODE_PROGRAM -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
      -sWASM_ASYNC_COMPILATION=0)
endif()
