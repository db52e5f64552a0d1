/*
 * Turns each view button's click into a ChangeView call on the board, and does nothing without a
 * board.
 */
#include "ui/ChangeBoardView.h"

#include "ui/KeepGameboardPosition.h"

void ChangeBoardView::OnClickHome() {
    if (board) board->ChangeView(KeepGameboardPosition::homeView);
}

void ChangeBoardView::OnClickRightView() {
    if (board) board->ChangeView(KeepGameboardPosition::rightView);
}

void ChangeBoardView::OnClickLeftView() {
    if (board) board->ChangeView(KeepGameboardPosition::leftView);
}
