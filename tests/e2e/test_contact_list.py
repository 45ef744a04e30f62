"""The contact list as a user meets it: what it shows and in which order, what is spoken while
moving in it, the views of the View menu and the action menu of a contact."""

import json
import os
import re
import unittest
from typing import NamedTuple

from harness import E2ETestCase, scenario, wait_until

MAIN = "^Pellamor$"
SCENARIO = scenario("contacts.json")
STARTING = "^reader\tVoice\t2\t0\tSpouštím program"


class Contact(NamedTuple):
    name: str  # as listed
    status: str  # the words spoken after the name
    mood: str = ""

    @property
    def description(self):
        return self.name + " " + self.status + (" " + self.mood if self.mood else "")

    @property
    def label(self):
        """The status label while the contact is selected."""
        return " " + self.status + (" - " + self.mood if self.mood else "")


# The client's text for status 2 is "Neprítomný"; the program speaks it as "Nepřítomný". The
# statuses of the client's special groups end with a space.
NOUMA = Contact("ňouma", "Online", "Dnes mám volno")
CYRIL = Contact("Cyril Novák", "Online")
CESTMIR = Contact("Čestmír Malý", "Online")
LUKAS = Contact("lukas_k88", "Online")  # has no name: listed under the handle
BOZENA = Contact("Božena Vaňková", "Nepřítomný", "Venčím psa")
DANA = Contact("Dana Veselá", "Nerušit")
EMA = Contact("Ema Horáková", "Offline")
ONDREJ = Contact("Ondřej Říha", "Nesdílí informace ")  # the user asked, no answer yet
LUCIE = Contact("Lucie Černá", "Čeká na autorizaci ")  # asks the user for authorisation
OTAKAR = Contact("Otakar Bureš", "Blokovaný ")

# Online first, then away and the like, offline, those who share nothing yet, those who wait;
# each group in Czech alphabetical order, where "č" lies between "c" and "d" and "ň", not
# in the alphabet at all, goes first. The blocked contact and the stranger are not listed.
ALL = [NOUMA, CYRIL, CESTMIR, LUKAS, BOZENA, DANA, EMA, ONDREJ, LUCIE]
ONLINE = [NOUMA, CYRIL, CESTMIR, LUKAS]
BLOCKED = [OTAKAR]

# The View menu's items, by their place in it.
VIEW_ALL, VIEW_ONLINE, VIEW_NEW_MESSAGES, VIEW_BLOCKED = range(4)
VIEW_ITEMS = ["Všechny kontakty", "Pouze online kontakty", "Kontakty s novými zprávami",
              "Pouze blokované kontakty"]

# The action menu speaks an answer, or signals the edge of the menu.
SPEAK = "reader\tVoice\t2\t0\t"
EDGE = "reader\tVoice\t5\t8\t"

ANNOUNCEMENT = "reader\tFocusVoice\t%s\t%s\tlstContact\tfrmMain\t%s\t%s\t%s\t0"


def moved(contact):
    """The user moved to the contact in the list."""
    return ANNOUNCEMENT % ("", contact.description, -2, 0, 0)


def activated(contact):
    """The window became active with the contact selected."""
    return ANNOUNCEMENT % ("Pellamor", contact.description, 0, 0, 1)


def focused(contact):
    """The list got the focus with the contact selected."""
    return ANNOUNCEMENT % ("", contact.description, 0, 1, 1)


def announcements(program, after, role=None):
    """The contact list's announcements from transcript line `after` on; of one role when
    given."""
    return [line for line in program.transcript.lines()[after:]
            if line.startswith("reader\tFocusVoice\t") and "\tlstContact\t" in line
            and (role is None or line.split("\t")[6] == str(role))]


def wait_announcements(program, after, count, role=None):
    wait_until(lambda: len(announcements(program, after, role)) >= count,
               what="%d contact announcements after transcript line %d" % (count, after))
    return announcements(program, after, role)


# What a screen reader reads in the main window.

def listed(tree, state=None):
    """The names in the contact list; only of the items in `state` when given."""
    contacts = tree.find("list", "Kontakty")
    if contacts is None:
        return None
    return [item.name for item in contacts.children if state is None or state in item.states]


def selected(tree):
    return listed(tree, "selected")


def status_label(tree):
    window = tree.find("frame", "Pellamor")
    label = window.find("label") if window else None
    return label.name if label else None


def ticked_views(tree):
    return [item.name for item in tree.find_all("menu item")
            if item.name in VIEW_ITEMS and "checked" in item.states]


def names(contacts):
    return [contact.name for contact in contacts]


class ContactList(E2ETestCase):
    def start(self, d, attach_attempts=0):
        """Starts the program on the contacts scenario; with attach attempts, the client makes
        the program wait that many polls before it grants access."""
        scenario_file = SCENARIO
        if attach_attempts:
            with open(SCENARIO, encoding="utf-8") as f:
                data = json.load(f)
            data["client"]["attachAttempts"] = attach_attempts
            scenario_file = os.path.join(d.work_dir, "contacts-waiting.json")
            with open(scenario_file, "w", encoding="utf-8") as f:
                json.dump(data, f, ensure_ascii=False)
        program = d.launch(scenario_file=scenario_file)
        return program, d.window_id(MAIN)

    def choose_view(self, d, main, place, opener="F10"):
        """Chooses an item of the View menu by keys. The menu bar opens on "Soubor"; the second
        Right opens Profil's submenu "Stav" and the third leaves it for "Volání"."""
        d.keys(main, opener, *["Right"] * 6, *["Down"] * place, "Return")

    def test_start_announces_the_first_contact(self):
        # (case, attach attempts, the announcement, the status label afterwards)
        starts = [
            # The window comes to the front once the contacts are in: the activation is
            # announced last, and so the label shows the contact's status.
            ("at once", 0, activated(NOUMA), NOUMA.label),
            # The window was made active while the client waited, as a window manager does:
            # the list announces its focus while it is filled, then counts the contacts.
            ("window active first", 1, focused(NOUMA), "Kontaktů 9"),
        ]
        for case, attempts, announcement, label in starts:
            with self.subTest(case), self.desktop(case.replace(" ", "-")) as d:
                program, main = self.start(d, attempts)
                if attempts:
                    program.transcript.wait_for_line(STARTING, timeout=20)
                    d.focus(main)
                self.assertEqual([announcement], wait_announcements(program, 0, 1))
                d.wait_focused(main)
                self.assert_accessible(d, program, listed, names(ALL), "the contacts listed")
                self.assert_accessible(d, program, selected, [NOUMA.name], "the selected contact")
                self.assert_accessible(d, program, status_label, label, "the status label")
                self.assertEqual([announcement], announcements(program, 0))

    def test_down_announces_each_contact_with_its_status(self):
        with self.desktop() as d:
            program, main = self.start(d)
            wait_announcements(program, 0, 1)
            for contact in ALL[1:]:
                mark = len(program.transcript.lines())
                d.keys(main, "Down")
                self.assertEqual([moved(contact)], wait_announcements(program, mark, 1))
                self.assert_accessible(d, program, status_label, contact.label,
                                       "the status label at %s" % contact.name)
            # Down on the last contact stays silent; Home goes back to the first.
            mark = len(program.transcript.lines())
            d.keys(main, "Down", "Home")
            self.assertEqual([moved(NOUMA)], wait_announcements(program, mark, 1))

    def test_views_show_their_contacts(self):
        # (view, how the menu bar is opened, the contacts shown afterwards, the view ticked)
        views = [
            (VIEW_ONLINE, "F10", ONLINE, VIEW_ONLINE),
            # No conversation has unread messages: the program only beeps.
            (VIEW_NEW_MESSAGES, "Alt_L", ONLINE, VIEW_ONLINE),
            (VIEW_BLOCKED, "F10", BLOCKED, VIEW_BLOCKED),
            (VIEW_ALL, "Alt_L", ALL, VIEW_ALL),
        ]
        with self.desktop() as d:
            program, main = self.start(d)
            wait_announcements(program, 0, 1)
            for view, opener, shown, ticked in views:
                what = "after choosing %s" % VIEW_ITEMS[view]
                mark = len(program.transcript.lines())
                self.choose_view(d, main, view, opener)
                # A new view announces its first contact; then Home, and Down to the end.
                # After the beep the list is still at the end of the last view, so Home
                # announces the first contact there.
                d.keys(main, "Home", *["Down"] * (len(shown) - 1))
                self.assertEqual([moved(contact) for contact in shown],
                                 wait_announcements(program, mark, len(shown), role=-2), what)
                self.assert_accessible(d, program, listed, names(shown), "listed " + what)
                self.assert_accessible(d, program, ticked_views, [VIEW_ITEMS[ticked]],
                                       "ticked " + what)

    def test_enter_opens_the_actions_that_fit_the_contact(self):
        contact_actions = ["Volat", "Poslat zprávu", "Poslat soubor"]
        # (contact, view chosen first, keys that reach it, the menu's answers)
        cases = [
            (NOUMA, None, [], contact_actions + ["Zpět"]),
            (ONDREJ, None, ["End", "Up"], contact_actions + ["Požádat o autorizaci", "Zpět"]),
            (LUCIE, None, ["Down"], contact_actions + ["Autorizovat", "Zamítnout", "Zpět"]),
            (OTAKAR, VIEW_BLOCKED, [], ["Odblokovat", "Zpět"]),
        ]
        with self.desktop() as d:
            program, main = self.start(d)
            wait_announcements(program, 0, 1)
            for contact, view, keys, answers in cases:
                mark = len(program.transcript.lines())
                if view is not None:
                    self.choose_view(d, main, view)
                if keys:
                    d.keys(main, *keys)
                if view is not None or keys:
                    wait_until(lambda: announcements(program, mark, -2)[-1:] == [moved(contact)],
                               what="the list at " + contact.name)
                self.check_action_menu(d, program, main, contact, answers)

    def check_action_menu(self, d, program, main, contact, answers):
        """Opens the action menu on the selected contact, hears all its answers and closes
        it with Escape."""
        what = "the action menu of " + contact.name
        mark = len(program.transcript.lines())
        d.keys(main, "Return")
        # The caption holds the question and the highlighted answer, the first.
        menu = d.window_id("^Co dělat\\? %s$" % re.escape(answers[0]))
        # Down speaks each further answer; past the last, the edge signal and the answer again.
        d.keys(menu, *["Down"] * len(answers))
        spoken = wait_until(lambda: self.spoken(program, mark, len(answers) + 1),
                            what="the answers spoken in " + what)
        self.assertEqual([SPEAK + answer for answer in answers[1:]]
                         + [EDGE, SPEAK + answers[-1]], spoken, what)

        escape = len(program.transcript.lines())
        d.keys(menu, "Escape")
        d.wait_viewable(menu, False)
        self.assertEqual([], [line for line in program.transcript.lines()[mark:]
                              if line.startswith("client\t")], what)
        # Back in the window (no window manager here to hand it the focus), the same contact
        # is announced once, as the window becomes active.
        d.focus(main)
        self.assertEqual([activated(contact)], wait_announcements(program, escape, 1), what)

    @staticmethod
    def spoken(program, after, count):
        """The menu's spoken answers and edge signals from line `after` on, once there are
        `count` of them."""
        lines = [line for line in program.transcript.lines()[after:]
                 if line.startswith(SPEAK) or line == EDGE]
        return lines if len(lines) >= count else None


if __name__ == "__main__":
    unittest.main()
