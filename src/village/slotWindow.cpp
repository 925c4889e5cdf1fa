/*
 * Gathers the twenty-one separately registered slot pictures into one indexed table, and closes a
 * window by destroying the root entity it belongs to.
 */
#include "village/slotWindow.h"

#include "platform/components/ui.h"
#include "platform/engine.h"

void slotWindow::fillTab() {
  rd::Image* const all[21] = {item0,  item1,  item2,  item3,  item4,  item5,  item6,  item7,  item8,  item9, item10,
                              item11, item12, item13, item14, item15, item16, item17, item18, item19, item20};
  tabofitems.assign(std::begin(all), std::end(all));
}

void slotWindow::closeWindow() { engine().destroy(entity().root()); }
