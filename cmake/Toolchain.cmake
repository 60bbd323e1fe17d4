# Compiler, linker and cache settings shared by every target.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
# -O2 -g1 without NDEBUG: assertions stay on in every build.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")

add_compile_options(
  -Wall -Wextra -Werror
  -ffp-contract=off
  -Wno-missing-field-initializers -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
add_compile_definitions(_GLIBCXX_ASSERTIONS)

if(VULDO_SANITIZE)
  # The same checks are compiled in at -O1 as at -O2, in some four fifths of the time: building this tree is the
  # largest step of a CI run with a cold cache. The release and thread-sanitizer trees stay at -O2.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1")
  # The sanitizers' instrumentation makes GCC's flow-based warnings see paths that cannot happen: it reports
  # values as maybe uninitialised and copies of a string into itself (restrict) in code that is clean without them.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      -Wno-maybe-uninitialized -Wno-restrict)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(VULDO_SANITIZE_THREADS)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

find_program(VULDO_CCACHE ccache)
if(VULDO_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VULDO_CCACHE})
endif()

find_program(VULDO_MOLD mold)
if(VULDO_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
