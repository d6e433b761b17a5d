# The program's layers, bottom up: each a folder under src/ built as one library, and the
# layers whose headers it may include. The one table for the build's include folders and for
# the layering check (tests/CheckLayers.cmake). A folder below another's (ui/controls below
# ui) is a layer of its own.
set(EXT_LAYERS core os names kinds ui/controls ui app)
set(EXT_LAYER_core_USES "")
set(EXT_LAYER_os_USES core)
set(EXT_LAYER_names_USES core)
set(EXT_LAYER_kinds_USES core)
set(EXT_LAYER_ui/controls_USES core os names)
set(EXT_LAYER_ui_USES core os names kinds ui/controls)
set(EXT_LAYER_app_USES ui)

# ext_layer_headers(target layer): target's sources include the layer's headers as
# "<layer>/Name.h" from a folder that holds that layer alone, and so do the targets that link
# it; nothing else of src/ is in sight.
function(ext_layer_headers target layer)
    string(REPLACE "/" "_" name ${layer})
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    get_filename_component(parent ${root}/${layer} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${layer})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
