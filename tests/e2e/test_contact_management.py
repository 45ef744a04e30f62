"""Managing contacts as a user does it with the keyboard: finding a stranger and adding them,
blocking and unblocking a contact, renaming one and reading a contact's details."""

import os
import re
import unittest
from typing import NamedTuple

from harness import E2ETestCase, Transcript, scenario, send_control, wait_until

MAIN = "^Pellamor$"
SCENARIO = scenario("contact_management.json")


class Contact(NamedTuple):
    name: str  # as listed
    status: str  # the words spoken after the name
    mood: str = ""

    @property
    def description(self):
        return self.name + " " + self.status + (" " + self.mood if self.mood else "")


# Listed the online contact first, then the away ones in alphabetical order. The client's
# "Neprítomný" is spoken "Nepřítomný".
LENKA = Contact("Lenka Malá", "Online")
JANA = Contact("Jana Nováková", "Nepřítomný", "Na horách")
PETR = Contact("Petr Svoboda", "Nepřítomný")
# Two strangers the search for "Stránsk" finds, in the client's order; the second has no city.
ZDENEK_FOUND = "Zdeněk Stránský, Olomouc, Česká republika"
MARIE_FOUND = "Marie Stránská, Slovensko"

# Keys that open a menu of the menu bar, and the places of items in it. The bar opens on
# "Soubor"; the second Right opens Profil's submenu "Stav", the third leaves it for "Volání".
CONTACTS_MENU = ["F10", *["Right"] * 4]
ADD_CONTACT, BLOCK_CONTACT = 0, 4  # "Přidat kontakt", "Blokovat kontakt"
VIEW_MENU = ["F10", *["Right"] * 6]
VIEW_ALL, VIEW_BLOCKED = 0, 3
VIEW_ITEMS = ["Všechny kontakty", "Pouze online kontakty", "Kontakty s novými zprávami",
              "Pouze blokované kontakty"]


def focus_voice(label, value, control, form, role, option1, option2):
    return "\t".join(["reader", "FocusVoice", label, value, control, form, str(role),
                      str(option1), str(option2), "0"])


def moved(contact):
    """The user moved to the contact in the list."""
    return focus_voice("", contact.description, "lstContact", "frmMain", -2, 0, 0)


def started(contact):
    """The program started with the contact selected."""
    return focus_voice("Pellamor", contact.description, "lstContact", "frmMain", 0, 0, 1)


def line_at(program, pattern, after=0):
    """Waits for a transcript line matching `pattern` from index `after` on; its index."""
    return program.transcript.wait_for_line(pattern, after=after)[0]


def exact(line):
    return "^%s$" % re.escape(line)


def client_lines(program, operation, after=0):
    return program.transcript.matching("^client\t%s\t" % operation, after)


# What a screen reader reads.

def list_items(name, state=None):
    """Reads the names in the list called `name`; only of the items in `state` when given."""
    def read(tree):
        found = tree.find("list", name)
        if found is None:
            return None
        return [item.name for item in found.children if state is None or state in item.states]
    return read


def ticked_views(tree):
    return [item.name for item in tree.find_all("menu item")
            if item.name in VIEW_ITEMS and "checked" in item.states]


def names(*contacts):
    return [contact.name for contact in contacts]


class ContactManagement(E2ETestCase):
    def start(self, d):
        """Starts the program with a control socket; once the first contact is announced,
        returns it, its main window and the socket's path."""
        control = os.path.join(d.work_dir, "control.sock")
        program = d.launch("--sim-control=" + control, scenario_file=SCENARIO)
        main = d.window_id(MAIN)
        # Under a window manager the list is announced before the window is active.
        line_at(program, "^reader\tFocusVoice\t(Pellamor)?\t%s\tlstContact\tfrmMain\t0\t"
                % re.escape(LENKA.description))
        return program, main, control

    def go_to(self, d, program, main, key, contact):
        """Moves in the list with `key` and waits until the contact is announced."""
        mark = len(program.transcript.lines())
        d.keys(main, key)
        line_at(program, exact(moved(contact)), mark)

    @staticmethod
    def shown_window(d, title, besides=()):
        """The newest window titled `title` on screen, leaving out the windows `besides`."""
        def look():
            shown = [wid for wid in d.window_ids(title)
                     if wid not in besides and d.is_viewable(wid)]
            return max(shown) if shown else None
        return wait_until(look, what="a window titled /%s/ on screen" % title)

    def test_stranger_found_by_name_is_added(self):
        with self.desktop() as d:
            program, main, control = self.start(d)
            mark = len(program.transcript.lines())
            d.keys(main, *CONTACTS_MENU, *["Down"] * ADD_CONTACT, "Return")
            caption = "Přidat kontakt, zadejte jméno Skype"
            line_at(program, exact(focus_voice(caption, "", "Text1", "frmEnter", 0, 1, 1)), mark)
            entry = self.shown_window(d, "^%s$" % caption)
            d.type_text(entry, "Stránsk")
            d.keys(entry, "Return")

            # Each line reads the full name, the city and the country, those that are known.
            line_at(program, exact(focus_voice("", ZDENEK_FOUND, "List1", "frmFoundContact",
                                               0, 1, 1)), mark)
            self.assert_accessible(d, program, list_items("Nalezení uživatelé"),
                                   [ZDENEK_FOUND, MARIE_FOUND], "the users found")
            results = self.shown_window(d, "^Kontakty$")
            d.keys(results, "Down")
            line_at(program, exact("reader\tVoice\t2\t0\t" + MARIE_FOUND), mark)
            d.keys(results, "Return")

            # Only the chosen user is asked; once she agrees she is listed with the others.
            line_at(program, exact("client\tBuddyStatus\tmarie.stranska\t2"), mark)
            d.wait_viewable(results, False)
            self.assertEqual("ok", send_control(control, {"event": "authorize",
                                                          "from": "marie.stranska"}))
            marie = Contact("Marie Stránská", "Online")
            self.assert_accessible(d, program, list_items("Kontakty"),
                                   names(LENKA, marie, JANA, PETR), "the contacts listed")
            self.assertEqual(["client\tBuddyStatus\tmarie.stranska\t2"],
                             client_lines(program, "BuddyStatus"))

    def test_blocked_contact_is_unblocked_from_the_blocked_view(self):
        with self.desktop() as d:
            program, main, _ = self.start(d)
            self.go_to(d, program, main, "End", PETR)

            # Blocking asks first, read once; Enter answers "Ano".
            mark = len(program.transcript.lines())
            d.keys(main, *CONTACTS_MENU, *["Down"] * BLOCK_CONTACT, "Return")
            asked = focus_voice("Pellamor", "Blokovat kontakt: Petr Svoboda?", "txtMessage",
                                "frmMsg12", 0, 0, 1)
            line_at(program, exact(asked), mark)
            question = self.shown_window(d, MAIN, besides=[main])
            d.keys(question, "Return")
            line_at(program, exact("client\tSetBlocked\tpetr.svoboda\t1"), mark)
            d.wait_viewable(question, False)
            self.assertEqual([asked], program.transcript.matching("\tfrmMsg12\t", mark))
            # He leaves the list; his neighbour takes his place.
            self.assert_accessible(d, program, list_items("Kontakty"), names(LENKA, JANA),
                                   "the contacts listed after blocking")
            self.assert_accessible(d, program, list_items("Kontakty", "selected"), names(JANA),
                                   "the contact selected after blocking")

            # In the blocked view Enter offers to unblock him.
            mark = len(program.transcript.lines())
            d.keys(main, *VIEW_MENU, *["Down"] * VIEW_BLOCKED, "Return")
            line_at(program, exact(moved(PETR._replace(status="Blokovaný "))), mark)
            d.keys(main, "Return")
            menu = d.window_id("^Co dělat\\? Odblokovat$")
            d.keys(menu, "Return")
            line_at(program, exact("client\tSetBlocked\tpetr.svoboda\t0"), mark)

            # He was the only one blocked: the view goes back to all contacts, him among them.
            self.assert_accessible(d, program, ticked_views, [VIEW_ITEMS[VIEW_ALL]],
                                   "the view ticked after unblocking")
            self.assert_accessible(d, program, list_items("Kontakty"), names(LENKA, JANA, PETR),
                                   "the contacts listed after unblocking")
            self.assertEqual(["client\tSetBlocked\tpetr.svoboda\t1",
                              "client\tSetBlocked\tpetr.svoboda\t0"],
                             client_lines(program, "SetBlocked"))

    def test_renamed_contact_is_listed_and_selected_under_the_new_name(self):
        # A window manager gives the main window back its activation when the dialog closes,
        # as on a desktop: that return names the renamed contact, once.
        with self.desktop(window_manager=True) as d:
            program, main, _ = self.start(d)
            self.go_to(d, program, main, "End", PETR)

            # The box offers the current name, all of it selected: typing replaces it.
            mark = len(program.transcript.lines())
            d.keys(main, "F6")
            line_at(program, exact(focus_voice("Přejmenovat kontakt", "Petr Svoboda", "Text1",
                                               "frmEnter", 0, 1, 1)), mark)
            entry = self.shown_window(d, "^Přejmenovat kontakt$")
            d.type_text(entry, "Čeněk Svoboda")
            d.keys(entry, "Return")

            # Set wherever he is a member; then he sorts under the new name and stays chosen.
            renamed = PETR._replace(name="Čeněk Svoboda")
            back = line_at(program, exact(started(renamed)), mark)
            self.assertEqual([], program.transcript.matching(
                "^reader\tFocusVoice\t[^\t]*\t%s\t" % re.escape(renamed.description), back + 1),
                "the renamed contact is named once")
            self.assertEqual([], program.transcript.matching(exact(moved(renamed)), mark))
            set_names = client_lines(program, "DisplayName", mark)
            self.assertTrue(set_names)
            self.assertEqual({"client\tDisplayName\tpetr.svoboda\tČeněk Svoboda"},
                             set(set_names))
            self.assert_accessible(d, program, list_items("Kontakty"),
                                   names(LENKA, renamed, JANA), "the contacts listed")
            self.assert_accessible(d, program, list_items("Kontakty", "selected"),
                                   names(renamed), "the contact selected")

    def test_properties_read_the_whole_profile(self):
        with self.desktop() as d:
            program, main, _ = self.start(d)
            self.go_to(d, program, main, "Down", JANA)

            mark = len(program.transcript.lines())
            d.keys(main, "alt+Return")
            index = line_at(program, "^reader\tFocusVoice\tDetaily o kontaktu:\t.*\tText2\t"
                                     "frmProperties\t0\t1\t1\t0$", mark)
            # A missing part of the place or the phones still leaves its separator.
            self.assertEqual([
                "Jméno: Jana Nováková",
                "Jméno skype: jana.novakova",
                "Stav: Nepřítomný",
                "nálada: Na horách",
                "O mně: Učím na konzervatoři.",
                "Umístění: Brno, Jihomoravský kraj, Česká republika",
                "Telefon: +420 541 000 111, +420 603 000 222, ",
                "Web: https://jana.example.cz",
                "Narození: 2.4.1985",
                "Pohlaví: žena",
                "Jazyk: čeština",
                "Kontaktů: 42",
            ], Transcript.fields(program.transcript.lines()[index])[3].splitlines())

            # Read once; Escape closes the window, which changed nothing in the client.
            details = self.shown_window(d, "^Vlastnosti kontaktu$")
            d.keys(details, "Escape")
            d.wait_viewable(details, False)
            self.assertEqual(1, len(program.transcript.matching("\tfrmProperties\t", mark)))
            self.assertEqual([], program.transcript.matching("^client\t", mark))


if __name__ == "__main__":
    unittest.main()
