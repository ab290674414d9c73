# Where the headers of Qt Widgets, Qt Gui and Qt Print Support live: no layer
# below the windows includes one. Known before the folders are configured, so
# the test of the include check has them on the first configure too.
set(widget_include_dirs)
foreach(module Widgets Gui PrintSupport)
  find_package(Qt5${module} QUIET)
  foreach(dir IN LISTS Qt5${module}_INCLUDE_DIRS)
    if(dir MATCHES "Qt${module}$")
      list(APPEND widget_include_dirs ${dir})
    endif()
  endforeach()
endforeach()
set(TENSIMO_WIDGET_INCLUDE_DIRS ${widget_include_dirs})
