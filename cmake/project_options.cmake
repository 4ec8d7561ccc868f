# Warnings and sanitizers for the project's own targets only: third-party
# headers are included as system headers and are not held to them.
function(varnoth_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

if(VARNOTH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(EMSCRIPTEN)
  # How a program of the web build that runs under node (the tests and the
  # tools) is linked: the real file system, and the WebAssembly compiled
  # at once, as this emscripten's loader would otherwise fetch() a file path
  # from a node that has fetch().
  set(VARNOTH_NODE_PROGRAM -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
      -sWASM_ASYNC_COMPILATION=0)
endif()
