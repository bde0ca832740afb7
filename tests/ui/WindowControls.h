// The main window's controls as a test reaches them: by their object names, the names the
// window's designer gave them, so the tests need none of the window's generated code.
#pragma once

// The full types, as the generated code gave them to the tests.
#include "ElidedLabel.h"
#include "FilledRectangle.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

struct WindowControls {
    QRadioButton* Option1;
    QRadioButton* Option2;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame4;
    ElidedLabel* Label1;
    QLabel* Label2;
    ElidedLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QTableWidget* MSFlexGrid1;
    QLineEdit* Edit;
    QLineEdit* Text1;
    QLineEdit* Text4;
    QToolButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QToolButton* Command6;
    FilledRectangle* Shape1;
    FilledRectangle* Shape2;
};

// Every control of `window` by name; a missing or renamed control stops the test program.
WindowControls ControlsOf(QWidget& window);
