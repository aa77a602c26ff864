cmake_minimum_required(VERSION 3.22)
# Fails when a source folder reaches a folder above it. The folders depend one way, lowest
# first: model -> presets -> render -> engine (together the core) -> widgets -> designer ->
# workspace -> app. A folder may include its own headers and those of the folders below it;
# a class, struct or namespace is defined in the folder of the header that declares it or in
# one below, never above (a declaration whose definition lives higher up is a dependency the
# includes do not show).
# Run as: cmake -DSOURCE_DIR=<repo>/src -P check-layering.cmake
set(layers model presets render engine widgets designer workspace app)
set(core_folders model presets render engine)

set(violations "")

# --- Includes ------------------------------------------------------------------------------
foreach(folder ${layers})
  list(FIND layers ${folder} rank)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z]+)/.*" "\\1" target "${line}")
      list(FIND layers ${target} target_rank)
      if(target_rank GREATER rank)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The core never reaches Qt Widgets.
foreach(folder ${core_folders})
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+<(QtWidgets/|QWidget|QApplication|QDialog|QMessageBox)")
    foreach(line ${includes})
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
      string(APPEND violations "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

# --- Definitions ---------------------------------------------------------------------------
# Where each name is declared: the folder of the header named after it, else of a header that
# declares it at the top level of the namespace (a forward declaration does not count).
foreach(folder ${layers})
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME_WE)
    set(named_${name} ${folder})
  endforeach()
endforeach()
foreach(folder ${layers})
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    file(STRINGS ${header} declarations REGEX "^(class|struct|namespace)[ \t]+[A-Z][A-Za-z0-9_]*[ \t]*([:{]|$)")
    foreach(line ${declarations})
      string(REGEX REPLACE "^(class|struct|namespace)[ \t]+([A-Z][A-Za-z0-9_]*).*" "\\2" name "${line}")
      if(NOT DEFINED declared_${name})
        set(declared_${name} ${folder})
      endif()
    endforeach()
  endforeach()
endforeach()

# Every out-of-line member definition, "Type Name::member(" or "Name::Name(" at the start of a
# line, against the folder that declares Name.
set(member_definition "^[A-Za-z][^=(;]*[ *&]([A-Z][A-Za-z0-9_]*)::[a-z~][A-Za-z0-9_]*\\(")
set(constructor_definition "^([A-Z][A-Za-z0-9_]*)::([A-Z][A-Za-z0-9_]*)\\(")
foreach(folder ${layers})
  list(FIND layers ${folder} rank)
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} definitions REGEX "(${member_definition})|(${constructor_definition})")
    foreach(line ${definitions})
      set(name "")
      if(line MATCHES "${constructor_definition}" AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        set(name ${CMAKE_MATCH_1})
      elseif(line MATCHES "${member_definition}")
        set(name ${CMAKE_MATCH_1})
      endif()
      if(name STREQUAL "")
        continue()
      endif()
      if(DEFINED named_${name})
        set(home ${named_${name}})
      elseif(DEFINED declared_${name})
        set(home ${declared_${name}})
      else()
        continue()
      endif()
      list(FIND layers ${home} home_rank)
      if(rank GREATER home_rank)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${source})
        string(APPEND violations "  ${rel}: defines ${name}, declared in ${home}/: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "An include or a definition runs against the layers' direction:\n${violations}")
endif()
