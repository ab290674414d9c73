# Runs the include check on small folders: each forbidden include must fail
# it and be named; the allowed ones must pass.
file(REMOVE_RECURSE ${WORK_DIR})
string(REPLACE "|" ";" WIDGET_INCLUDE_DIRS "${WIDGET_INCLUDE_DIRS}")

function(run_check name content expect_failure)
  set(dir ${WORK_DIR}/${name})
  file(WRITE ${dir}/source.h "${content}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER_DIRS=${dir}
                          "-DWIDGET_INCLUDE_DIRS=${WIDGET_INCLUDE_DIRS}" -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(expect_failure)
    # (the message may be wrapped)
    if(result EQUAL 0 OR NOT errors MATCHES "source.h")
      message(SEND_ERROR "${name}: \"${content}\" was not caught")
    endif()
  elseif(NOT result EQUAL 0)
    message(SEND_ERROR "${name}: \"${content}\" was refused: ${errors}")
  endif()
endfunction()

run_check(messagebox "#include <QMessageBox>" TRUE)
run_check(widgetsmodule "#include <QtWidgets/QDialog>" TRUE)
run_check(pixmap "#include <QPixmap>" TRUE)
run_check(qwt "#include <qwt_plot.h>" TRUE)
run_check(qwtfolder "#include <qwt/qwt_plot_curve.h>" TRUE)
run_check(form "#include \"ui_options.h\"" TRUE)
run_check(spaced "  #  include <QWidget>" TRUE)
run_check(core "#include <QObject>\n#include <QVector>\n#include \"ads.h\"" FALSE)
run_check(sql "#include <QSqlDatabase>\n#include <QTcpSocket>" FALSE)
