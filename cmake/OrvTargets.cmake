# The program's libraries, declared lowest first. Each declaration names the libraries it stands on; a library may
# only stand on libraries declared before it, and its files may only include headers of itself and of the libraries
# it reaches through its links (the test "layering" checks both, see tools/layering/).

# orv_glob(VAR DIR): the C++ sources directly inside DIR (not its subfolders), re-globbed at every build.
function(orv_glob var dir)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    set(${var} ${found} PARENT_SCOPE)
endfunction()

# orv_library(NAME [HEADER_ONLY] [FOLDER dir] [FILES file...] [EXCLUDE file...] LINKS item...)
#   FOLDER: every source directly inside the folder that no library declared before has taken (a new file needs no
#   CMake edit); FILES: these files as well (paths from the top folder); EXCLUDE: files of the folder that a library
#   declared later takes. HEADER_ONLY makes an INTERFACE library of headers (the subsystems' states, the Session).
#   LINKS: what the library stands on: libraries declared before it, and outside libraries (Qt).
function(orv_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "HEADER_ONLY;EXECUTABLE" "FOLDER" "FILES;EXCLUDE;LINKS")
    get_property(taken GLOBAL PROPERTY ORV_TAKEN_FILES)
    set(files "")
    if(arg_FOLDER)
        orv_glob(found ${arg_FOLDER})
        foreach(f IN LISTS found)
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
            if(NOT rel IN_LIST taken AND NOT rel IN_LIST arg_EXCLUDE)
                list(APPEND files ${rel})
            endif()
        endforeach()
    endif()
    list(APPEND files ${arg_FILES})
    list(SORT files)
    set_property(GLOBAL APPEND PROPERTY ORV_TAKEN_FILES ${files})
    set_property(GLOBAL APPEND PROPERTY ORV_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY ORV_FILES_${name} ${files})
    set_property(GLOBAL PROPERTY ORV_LINKS_${name} ${arg_LINKS})

    list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/)
    if(arg_EXECUTABLE)
        # Recorded in the layers even where the build makes no executable (the sanitizer build), so that every
        # build checks the same layers.
        if(ORV_BUILD_APP)
            add_executable(${name} ${files})
            target_link_libraries(${name} PRIVATE ${arg_LINKS})
        endif()
    elseif(arg_HEADER_ONLY)
        add_library(${name} INTERFACE ${files})
        target_link_libraries(${name} INTERFACE ${arg_LINKS})
    else()
        add_library(${name} STATIC ${files})
        target_link_libraries(${name} PUBLIC ${arg_LINKS})
        if(ORV_UNITY_BUILD)
            # The unit includes the library's files, so GCC takes them for headers and would warn of a class that
            # uses a type of the file's anonymous namespace.
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# orv_write_layers(FILE): at the end of configuring, the declared libraries, lowest first, with their files and the
# links CMake itself holds for them (whatever call added a link), for the layering check and the drawing of the
# library graph.
function(orv_write_layers out)
    # A deferred call reads its arguments when it runs: the path goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL orv_write_layers_now [[${out}]])")
endfunction()

function(orv_write_layers_now out)
    get_property(libraries GLOBAL PROPERTY ORV_LIBRARIES)
    set(text "")
    foreach(lib IN LISTS libraries)
        get_property(files GLOBAL PROPERTY ORV_FILES_${lib})
        if(TARGET ${lib})
            get_target_property(type ${lib} TYPE)
            set(props INTERFACE_LINK_LIBRARIES)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                list(APPEND props LINK_LIBRARIES)
            endif()
            set(links "")
            foreach(prop IN LISTS props)
                get_target_property(found ${lib} ${prop})
                if(found)
                    list(APPEND links ${found})
                endif()
            endforeach()
            list(REMOVE_DUPLICATES links)
        else()
            # An executable this build does not make (the sanitizer build): its declared links.
            get_property(links GLOBAL PROPERTY ORV_LINKS_${lib})
        endif()
        list(JOIN links " " links)
        list(JOIN files " " files)
        string(APPEND text "library ${lib}\nlinks ${links}\nfiles ${files}\n")
    endforeach()
    file(WRITE ${out}.new "${text}")
    file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
    file(REMOVE ${out}.new)
endfunction()
