# The JUCE modules are compiled once into static archives that every target
# links, instead of once per executable.
#
# velmora_juce          the application's build (modal loops forbidden)
# velmora_juce_testing  the same modules for test binaries, which pump the
#                       message loop with runDispatchLoopUntil and therefore
#                       need JUCE_MODAL_LOOPS_PERMITTED=1.
#
# Our own libraries only see JUCE's headers (velmora_juce_headers); the
# executable decides which archive it links.

if(CMAKE_CROSSCOMPILING)
    # Cross-building for Windows: JUCE's module sources and CMake API are the
    # build machine's (juceaide runs there); the libraries come from the
    # toolchain's root.
    find_package(JUCE CONFIG REQUIRED PATHS /usr/lib/x86_64-linux-gnu/cmake NO_CMAKE_FIND_ROOT_PATH)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

set(VELMORA_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra)

set(VELMORA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_APPLICATION_NAME_STRING="Velmora"
    JUCE_APPLICATION_VERSION_STRING="V1.1")

add_library(velmora_juce_headers INTERFACE)
target_include_directories(velmora_juce_headers SYSTEM INTERFACE ${JUCE_MODULES_DIR})
target_compile_definitions(velmora_juce_headers INTERFACE
    ${VELMORA_JUCE_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
foreach(module IN LISTS VELMORA_JUCE_MODULES)
    target_compile_definitions(velmora_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

# Debian's JUCE reads PNG and JPEG with the system's libpng and libjpeg. On
# Linux pkg-config finds them; for Windows they are the static libraries the
# Windows build script made from Debian's sources, with zlib from mingw-w64.
if(WIN32)
    find_library(VELMORA_PNG_LIBRARY NAMES png16 png REQUIRED)
    find_library(VELMORA_JPEG_LIBRARY NAMES jpeg REQUIRED)
    find_path(VELMORA_JPEG_SHIM velmora-shim/jpeglib.h REQUIRED)
    add_library(velmora_juce_image_libraries INTERFACE)
    # The shim comes before libjpeg's own header (see build-windows.sh).
    target_include_directories(velmora_juce_image_libraries SYSTEM INTERFACE
        ${VELMORA_JPEG_SHIM}/velmora-shim ${VELMORA_JPEG_SHIM})
    target_link_libraries(velmora_juce_image_libraries INTERFACE
        ${VELMORA_PNG_LIBRARY} ${VELMORA_JPEG_LIBRARY} z)
else()
    add_library(velmora_juce_image_libraries INTERFACE)
    target_link_libraries(velmora_juce_image_libraries INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

function(velmora_add_juce_archive name modal_loops)
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    foreach(module IN LISTS VELMORA_JUCE_MODULES)
        target_link_libraries(${name} PRIVATE juce::${module})
    endforeach()
    target_link_libraries(${name} PRIVATE velmora_juce_image_libraries)
    target_compile_definitions(${name} PRIVATE ${VELMORA_JUCE_DEFINITIONS}
        JUCE_MODAL_LOOPS_PERMITTED=${modal_loops})
    # JUCE's own sources are not ours to keep warning-free.
    target_compile_options(${name} PRIVATE -w)
    target_link_libraries(${name} PUBLIC velmora_juce_headers velmora_juce_image_libraries
        Threads::Threads ${CMAKE_DL_LIBS})
    if(WIN32)
        # What JUCE's Windows code calls (juce_core and juce_gui_basics pull
        # these in with #pragma comment, which GCC ignores).
        target_link_libraries(${name} PUBLIC ws2_32 wininet winmm version shlwapi imm32 comdlg32
            ole32 oleaut32 uuid rpcrt4 dxgi d2d1 dwrite shell32 gdi32 user32 kernel32 advapi32
            iphlpapi setupapi)
    else()
        target_link_libraries(${name} PUBLIC rt)
    endif()
endfunction()

find_package(Threads REQUIRED)
if(VELMORA_BUILD_APP)
    velmora_add_juce_archive(velmora_juce 0)
endif()
if(VELMORA_BUILD_TESTS)
    velmora_add_juce_archive(velmora_juce_testing 1)
endif()

# Our libraries use JUCE's symbols, so the archive must come after them on the
# link line. They link this target; it resolves to the archive the final
# executable wants: the testing flavour when the executable has the property
# VELMORA_TESTING set.
add_library(velmora_juce_link INTERFACE)
target_link_libraries(velmora_juce_link INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:VELMORA_TESTING>>,velmora_juce_testing,velmora_juce>)
