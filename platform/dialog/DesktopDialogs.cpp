// DesktopDialogs: GTK 3 initialisation and the message box.
#include "DesktopDialogs.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

// Connects to the display on first use, keeps the answer in a static, and shows messages in a
// modal GTK box or on stderr according to that answer.
bool DialogDisplayAvailable() {
  static const bool available = gtk_init_check(nullptr, nullptr);
  return available;
}

void ShowMessageBox(const std::string& Text, const std::string& Caption) {
  if (!DialogDisplayAvailable()) {
    std::string line = Text;
    std::replace(line.begin(), line.end(), '\r', '\n');  // a bare CR would overwrite the line on a terminal
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), line.c_str());
    return;
  }
  // The text goes through "%s" so that a percent sign in it is not taken as a format.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", Text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), Caption.c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
}
