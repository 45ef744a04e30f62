"""Calls as a user meets them while working in another application: the ringing call announced
and repeated, PageUp and PageDown taken from that application only while a call needs them,
the radio paused for the call, the show-window key, and calls asked for over D-Bus."""

import json
import os
import time
import unittest

from harness import E2ETestCase, SYSTEM_PYTHON, scenario, send_control, wait_until

MAIN = "^Pellamor$"
SCENARIO = scenario("attach_at_once.json")  # one contact: jana.novakova, Jana Nováková
# Settings of an earlier run, so the program starts straight into its window.
EARLIER_SETTINGS = "[Info]\nStyle=0\n"

RINGS = {"event": "call", "from": "jana.novakova"}
ANNOUNCED = "^engine\tEngineSpeak\t.*Volá Jana Nováková\t"
ANSWER = "^client\tAnswer\tjana.novakova$"
FINISH = "^client\tFinish\tjana.novakova$"
ENDED = "^reader\tVoice\t2\t0\t Hovor Jana Nováková ukončen\\.$"
ATTACH_CALL = "^client\tAttachClient\t"

# A radio player on the session bus.
PLAYER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_mpris_player.py")
RADIO_NAME = "radiojunior"
RADIO_BUS_NAME = "org.mpris.MediaPlayer2." + RADIO_NAME

PAGE_KEYS = ["Page_Up", "Page_Down"]
CTRL_ALT_S = 83 + 65536 * 6  # key code + 65536 × shift state (Ctrl 2 + Alt 4)


def status_label(tree):
    window = tree.find("frame", "Pellamor")
    label = window.find("label") if window else None
    return label.name if label else None


class Calls(E2ETestCase):
    def start(self, d, *arguments, settings=EARLIER_SETTINGS, scenario_file=SCENARIO):
        """Starts the program with a control socket; returns it and the socket's path."""
        d.write_settings(settings)
        control = os.path.join(d.work_dir, "control.sock")
        program = d.launch("--sim-control=" + control, *arguments, scenario_file=scenario_file)
        return program, control

    def start_radio(self, d):
        """A playing radio on the bus; returns the path of the file its method calls go to."""
        log = os.path.join(d.work_dir, "radio-calls.log")
        d.start_service("radio", [SYSTEM_PYTHON, PLAYER, RADIO_NAME, "Rádio Junior", log],
                        lambda: d.bus_name_owned(RADIO_BUS_NAME))
        return log

    @staticmethod
    def radio_calls(log):
        try:
            with open(log, encoding="utf-8") as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def type_in(self, d, witness, *keys):
        """Types the keys in the other application followed by "x"; once the "x" has arrived
        there, every key before it has gone wherever it was going. Returns the keys the
        application received, "x" left out."""
        before = len(witness.pressed())
        d.keys(witness.wid, *keys, "x")
        received = wait_until(
            lambda: witness.pressed()[before:] if "x" in witness.pressed()[before:] else None,
            what="the marker key in the other application")
        return received[:-1]

    def test_call_answered_and_ended_from_another_application(self):
        with self.desktop() as d:
            radio = self.start_radio(d)
            program, control = self.start(d)
            transcript = program.transcript
            d.wait_focused(d.window_id(MAIN))
            witness = d.key_witness()

            # Nothing rings: the keys belong to the application the user works in.
            self.assertEqual(PAGE_KEYS, self.type_in(d, witness, *PAGE_KEYS))

            self.assertEqual("ok", send_control(control, RINGS))
            first, _ = transcript.wait_for_line(ANNOUNCED)
            first_seen = time.monotonic()
            # Repeated while it rings, every three seconds.
            transcript.wait_for_line(ANNOUNCED, after=first + 1, timeout=6)
            # Not sooner than the timer allows; a loaded machine may only add to the wait.
            interval = time.monotonic() - first_seen
            self.assertGreaterEqual(interval, 2.4)
            self.assertLessEqual(interval, 4.5)
            wait_until(lambda: self.radio_calls(radio) == ["Pause"], what="the radio paused")
            self.assert_accessible(d, program, status_label, "Volá Jana Nováková",
                                   "the label while the call rings")

            # PageUp in the other application answers; the application never sees it.
            self.assertEqual([], self.type_in(d, witness, "Page_Up"))
            answered, _ = transcript.wait_for_line(ANSWER)
            self.assert_accessible(d, program, status_label, " Hovor Jana Nováková",
                                   "the label during the call")

            # PageDown ends the call, said through the screen reader; the radio plays again.
            self.assertEqual([], self.type_in(d, witness, "Page_Down"))
            finished, _ = transcript.wait_for_line(FINISH, after=answered + 1)
            transcript.wait_for_line(ENDED, after=finished + 1)
            wait_until(lambda: self.radio_calls(radio) == ["Pause", "Play"],
                       what="the radio resumed")
            # Once answered, the call is no longer announced.
            self.assertEqual([], transcript.matching(ANNOUNCED, after=answered + 1))

            # The keys were given back.
            self.assertEqual(PAGE_KEYS, self.type_in(d, witness, *PAGE_KEYS))
            self.assertEqual(1, len(transcript.matching(ANSWER)))
            self.assertEqual(1, len(transcript.matching(FINISH)))

    def test_show_window_key_brings_the_hidden_window_up(self):
        settings = EARLIER_SETTINGS + "[Rss]\nHotKeyCall=%d\n" % CTRL_ALT_S
        with self.desktop() as d:
            program, _ = self.start(d, "/h", settings=settings)
            # Attaching starts once the window and its key hook are in place.
            program.transcript.wait_for_line(ATTACH_CALL)
            self.assertFalse(d.any_viewable(MAIN))
            # Pressed in another application: the S is let go while Ctrl and Alt are held.
            d.chord(d.key_witness().wid, "ctrl+alt", "s")
            wait_until(lambda: d.any_viewable(MAIN), what="the main window on screen")
            self.assertTrue(program.alive())

    def test_call_asked_for_over_the_bus(self):
        # (client version, the line that places the call, the line that must not be there)
        routes = [
            ("5.10.0.116", "^client\tPlaceCallTo\tjana.novakova$", "^client\tOpenUrl\t"),
            ("7.40.0.103", "^client\tOpenUrl\tskype:jana.novakova\\?call$",
             "^client\tPlaceCallTo\t"),
        ]
        for version, placed, other in routes:
            with self.subTest(version=version), self.desktop(version) as d:
                with open(SCENARIO, encoding="utf-8") as f:
                    data = json.load(f)
                data["client"]["version"] = version
                scenario_file = os.path.join(d.work_dir, "client-%s.json" % version)
                with open(scenario_file, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False)
                program, _ = self.start(d, "/h", scenario_file=scenario_file)
                program.transcript.wait_for_line(ATTACH_CALL)
                self.assertFalse(d.any_viewable(MAIN))

                d.bus_call("cz.korvath.Pellamor", "PhCall", "jana.novakova")
                index, _ = program.transcript.wait_for_line(placed)
                wait_until(lambda: d.any_viewable(MAIN), what="the main window on screen")
                self.assertEqual([], program.transcript.matching(other))
                program.transcript.wait_for_line("^reader\tVoice\t2\t0\t Volám\\.\\.\\.$",
                                                 after=index + 1)


if __name__ == "__main__":
    unittest.main()
