# orv_glob(VAR DIR): the C++ sources directly inside DIR (not its subfolders), re-globbed at every build.
function(orv_glob var dir)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    set(${var} ${found} PARENT_SCOPE)
endfunction()
