#pragma once

#include <QString>

class TEditInfoMake;

// Adds the detail rows of the workbook's active sheet (.xlsx, .ods, .xls or
// .csv) to the panel, after its rows: column A the name, B the length, C the
// width, D the quantity, from row 2 until the first empty cell A; material
// empty, texture "нет", "В раскрой?" "да", the area computed, Edit2 the
// panel's new total. The workbook is read and checked whole first: on any
// error "Ошибка в структуре файла '<file>'" is shown with the reason (the
// sheet, cell and text of a wrong number) and the panel stays exactly as it
// was.
void ImportDetailsFromExcel(const QString &fileName, TEditInfoMake *panel);
