# Compiler settings shared by every target of the project, as an interface target.
add_library(vexar_options INTERFACE)
target_compile_features(vexar_options INTERFACE cxx_std_17)
target_compile_options(vexar_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
  $<$<BOOL:${VEXAR_WERROR}>:-Werror>)

if(VEXAR_SANITIZE)
  target_compile_options(vexar_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  target_link_options(vexar_options INTERFACE -fsanitize=address,undefined)
endif()
