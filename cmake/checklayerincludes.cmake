# Fails when a source in one of LAYER_DIRS includes a header of Qt Widgets,
# Qt Gui or Qt Print Support, a Qwt header or a generated form: the layers
# below the windows hold no widgets. Included by the top-level CMakeLists
# and run by a test on a folder that breaks the rule, as
#   cmake -DLAYER_DIRS=dir;... -DWIDGET_INCLUDE_DIRS=dir;... -P checklayerincludes.cmake
foreach(dir IN LISTS LAYER_DIRS)
  file(GLOB_RECURSE sources "${dir}/*.h" "${dir}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      set(forbidden FALSE)
      if(header MATCHES "^(qwt|ui_)" OR header MATCHES "/(qwt|ui_)[^/]*$"
         OR header MATCHES "^Qt(Widgets|Gui|PrintSupport)/")
        set(forbidden TRUE)
      else()
        foreach(widgetDir IN LISTS WIDGET_INCLUDE_DIRS)
          if(EXISTS "${widgetDir}/${header}" AND NOT IS_DIRECTORY "${widgetDir}/${header}")
            set(forbidden TRUE)
          endif()
        endforeach()
      endif()
      if(forbidden)
        message(SEND_ERROR "${source} includes <${header}>, a widget header, below the windows")
        set(failed TRUE)
      endif()
    endforeach()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "The layers below the windows include widget headers")
endif()
