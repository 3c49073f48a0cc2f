# Every folder of the build that may define targets: the top folder and all
# the folders added below it, at any depth.
function(dotwen_project_folders out)
    set(folders ${PROJECT_SOURCE_DIR})
    set(pending ${PROJECT_SOURCE_DIR})
    while(pending)
        list(POP_FRONT pending folder)
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        list(APPEND pending ${children})
    endwhile()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()
