// FixedForm.cpp: the form on GTK 3. A GtkFixed keeps every control at the
// place and size of the form's design; pictures are JPEG, decoded with libjpeg.
#include "FixedForm.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "DesktopDialogs.h"
#include "JpegImage.h"

namespace {

// The form's '&' marks a mnemonic and "&&" is a literal '&'; GTK marks
// mnemonics with '_' and wants a literal '_' doubled.
std::string MnemonicLabel(const std::string& caption) {
  // For example, "&Save_as && quit" becomes "_Save__as & quit".
  std::string label;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      const bool literal = i + 1 < caption.size() && caption[i + 1] == '&';
      label += literal ? '&' : '_';
      // Skips the second '&' of a pair, which would otherwise be read as the start of a mnemonic.
      i += literal ? 1 : 0;
    } else if (caption[i] == '_') {
      label += "__";
    } else {
      label += caption[i];
    }
  }
  return label;
}

// GTK's default theme pads controls beyond the form's small sizes; these
// rules let a 17-pixel check box or a 21-pixel combo box keep its size.
constexpr char kCompactStyle[] = R"(
  .fixed-form button { min-height: 0; padding: 0 6px; }
  .fixed-form combobox button { padding: 0 4px; }
  .fixed-form checkbutton { min-height: 0; padding: 0; }
  .fixed-form check { min-height: 12px; min-width: 12px; margin: 0 4px 0 0; }
)";

// The provider applies to the whole screen, but its rules match only below the "fixed-form" class,
// which is set on this window alone.
void ApplyCompactStyle(GtkWidget* window) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kCompactStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference to the provider.
  g_object_unref(css);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "fixed-form");
}

// The size request is a minimum: a control whose theme needs more room still grows beyond its
// bounds. Returns the widget so that callers can create, place and keep it in one expression.
GtkWidget* Place(GtkWidget* fixed, GtkWidget* widget, const FormBounds& bounds, bool visible = true) {
  gtk_widget_set_size_request(widget, bounds.Width, bounds.Height);
  gtk_fixed_put(GTK_FIXED(fixed), widget, bounds.Left, bounds.Top);
  gtk_widget_set_visible(widget, visible);
  return widget;
}

GdkPixbuf* PixbufFromRgb(const RgbImage& image) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image.Width, image.Height);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const size_t rowBytes = static_cast<size_t>(image.Width) * 3;
  // Copies row by row because the pixbuf may pad its rows: a picture 5 pixels wide has 15 bytes of
  // data in a row, but the stride can be 16.
  for (int y = 0; y < image.Height; ++y)
    std::copy_n(image.Pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes, pixels + static_cast<ptrdiff_t>(stride) * y);
  return pixbuf;
}

// A picture that fails to decode becomes an empty image widget, so the rest of the form still
// opens.
GtkWidget* ImageWidget(const FormImage& picture) {
  const FormBounds& frame = picture.Bounds;
  RgbImage image;
  std::string error;
  if (!DecodeJpeg(picture.Jpeg.data(), picture.Jpeg.size(), image, error)) {
    std::fprintf(stderr, "ferrolith: a picture of the dialog cannot be shown: %s\n", error.c_str());
    return gtk_image_new();
  }
  GdkPixbuf* decoded = PixbufFromRgb(image);
  // Stretches to the exact bounds without keeping the proportions.
  GdkPixbuf* stretched = gdk_pixbuf_scale_simple(decoded, frame.Width, frame.Height, GDK_INTERP_BILINEAR);
  GtkWidget* widget = gtk_image_new_from_pixbuf(stretched);
  // The image widget keeps its own reference to the stretched copy, and the decoded original is no
  // longer needed.
  g_object_unref(stretched);
  g_object_unref(decoded);
  return widget;
}

GtkWidget* CheckBoxWidget(const FormCheckBox& box) {
  GtkWidget* widget = gtk_check_button_new_with_label(box.Caption.c_str());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), box.Checked);
  gtk_widget_set_sensitive(widget, box.Enabled);
  if (!box.Hint.empty()) gtk_widget_set_tooltip_text(widget, box.Hint.c_str());
  return widget;
}

// Every result other than Ok counts as a cancel.
int ResponseOf(ModalResult result) { return result == ModalResult::Ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL; }

// Emitting the response ends the gtk_dialog_run in ShowFixedForm. The dialog is found from the
// button, which leaves the user data free to carry the response code.
void EndDialogWithResponse(GtkButton* button, gpointer response) {
  gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(button))), GPOINTER_TO_INT(response));
}

GtkWidget* ButtonWidget(const FormButton& button) {
  GtkWidget* widget = gtk_button_new_with_mnemonic(MnemonicLabel(button.Caption).c_str());
  // The response code is packed into the pointer itself, so there is nothing to allocate or free.
  g_signal_connect(widget, "clicked", G_CALLBACK(EndDialogWithResponse), GINT_TO_POINTER(ResponseOf(button.Result)));
  return widget;
}

GtkWidget* ComboBoxWidget(const FormComboBox& combo) {
  GtkWidget* widget = gtk_combo_box_text_new();
  for (const std::string& item : combo.Items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), item.c_str());
  // Must follow the appends, since an index can only select an item that exists; -1 selects none.
  gtk_combo_box_set_active(GTK_COMBO_BOX(widget), combo.ItemIndex);
  return widget;
}

bool Checked(GtkWidget* box) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)); }

}  // namespace

// Builds the widgets, runs the dialog modally and copies the user's choices back into Controls.
// Without a display it returns Cancel and leaves Controls as they were.
ModalResult ShowFixedForm(const FormWindow& Window, const FormControls& Controls) {
  if (!DialogDisplayAvailable()) return ModalResult::Cancel;

  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), Window.Caption.c_str());
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  ApplyCompactStyle(dialog);

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, Window.ClientWidth, Window.ClientHeight);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  // A border would shift the controls from their design positions.
  gtk_container_set_border_width(GTK_CONTAINER(content), 0);
  gtk_container_add(GTK_CONTAINER(content), fixed);

  // Pictures go in first so that labels and controls sharing their area are drawn over them.
  for (const FormImage* image : Controls.Images) Place(fixed, ImageWidget(*image), image->Bounds);
  for (const FormLabel* label : Controls.Labels) {
    GtkWidget* widget = Place(fixed, gtk_label_new(label->Caption.c_str()), label->Bounds);
    // GTK centres a label's text in the width it is given; the form wants it at the left edge.
    gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
  }
  // Filled in the order of the Controls lists, so index i here and there means the same control
  // when the values are read back.
  std::vector<GtkWidget*> comboBoxes, checkBoxes;
  for (const FormComboBox* combo : Controls.ComboBoxes)
    comboBoxes.push_back(Place(fixed, ComboBoxWidget(*combo), combo->Bounds));
  for (const FormCheckBox* box : Controls.CheckBoxes)
    checkBoxes.push_back(Place(fixed, CheckBoxWidget(*box), box->Bounds, box->Visible));
  for (const FormButton* button : Controls.Buttons) Place(fixed, ButtonWidget(*button), button->Bounds);
  // Shows only the container: gtk_widget_show_all would also reveal the check boxes placed as
  // invisible.
  gtk_widget_show(fixed);

  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // The values are written back whatever the response, Cancel included, so callers must look at
  // the result before using them. This has to happen before the widgets are destroyed.
  for (size_t i = 0; i < checkBoxes.size(); ++i) Controls.CheckBoxes[i]->Checked = Checked(checkBoxes[i]);
  for (size_t i = 0; i < comboBoxes.size(); ++i)
    Controls.ComboBoxes[i]->ItemIndex = gtk_combo_box_get_active(GTK_COMBO_BOX(comboBoxes[i]));
  gtk_widget_destroy(dialog);
  // Let the window vanish before whatever opens next.
  while (gtk_events_pending()) gtk_main_iteration();
  // Closing the window by its title bar gives a different response code from the buttons and so
  // also ends as Cancel.
  return response == GTK_RESPONSE_OK ? ModalResult::Ok : ModalResult::Cancel;
}
