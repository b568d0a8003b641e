# Warnings for the project's own code. Targets call zarvo_warnings(target) for the strict set;
# tests use zarvo_test_warnings(target), which drops the checks that GoogleTest and Qt Test
# macros trip over.
function(zarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wconversion)
  if(ZARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(zarvo_test_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
  if(ZARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The standard-C++ layers must never see Qt: fail the configure step if one links it.
function(zarvo_forbid_qt target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(libs)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^Qt")
        message(FATAL_ERROR "${target} must not link Qt (found ${lib})")
      endif()
    endforeach()
  endif()
endfunction()

# A library of one module folder: every .cpp in it. A module with no sources yet is an
# interface library, so that the targets above it link the same way before and after.
function(zarvo_module_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    zarvo_warnings(${name})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    set(scope INTERFACE)
  endif()
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
endfunction()

# For the Qt code (platform, ui, app, cli). It spells Qt's keywords as macros (Q_SIGNALS, Q_SLOTS,
# Q_EMIT), so that an ordinary word such as "slots" or "emit" in a header of the layers below
# never meets a macro of Qt's. And a char string becomes a QString only by a stated encoding
# (QStringLiteral, fromLatin1, fromUtf8): titles are Windows-1252 bytes and paths are the file
# system's, so a silent UTF-8 conversion would be a fault, not a convenience.
function(zarvo_qt_conventions target)
  target_compile_definitions(${target} PRIVATE QT_NO_SIGNALS_SLOTS_KEYWORDS QT_NO_CAST_FROM_ASCII)
endfunction()
