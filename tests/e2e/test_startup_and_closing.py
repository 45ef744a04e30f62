"""Starting, attaching to the client, hiding and ending the program, as a user does."""

import os
import signal
import sys
import unittest

from harness import E2ETestCase, scenario, wait_until

MAIN = "^Pellamor$"
QUESTION = "^Co dělat\\?"
PERMISSION_PROMPT = "^Užitečný tip$"

STARTING = "^reader\tVoice\t2\t0\tSpouštím program, počkejte prosím$"
ALLOW = "^reader\tVoice\t2\t0\tPovolte přístup k programu Skype\\.$"
ATTACH_PROMPT = "^reader\tVoice\t2\t0\t(Spouštím program|Povolte přístup)"
ATTACH_CALL = "^client\tAttachClient\t"
SILENCE = "^reader\tVoice\t4\t0\t$"
NORMAL, ICONIC = 1, 3  # WM_STATE

# Settings of an earlier run without the keys that only the exit sequence writes.
EARLIER_SETTINGS = "[Info]\nStyle=0\n"


class StartupAndClosing(E2ETestCase):
    def start_attached(self, desktop, *arguments):
        """Starts the program on a client that grants access at once; returns it and its
        main window once the contacts are in and the window has come to the front."""
        desktop.write_settings(EARLIER_SETTINGS)
        program = desktop.launch(*arguments, scenario_file=scenario("attach_at_once.json"))
        main = desktop.window_id(MAIN)
        desktop.wait_focused(main)
        return program, main

    def assert_hidden_and_running(self, desktop, program, main):
        desktop.wait_viewable(main, False)
        # An exit gives up the bus name before the window goes, so a name still held
        # shows the program chose to hide.
        self.assertTrue(desktop.bus_name_owned())
        self.assertTrue(program.alive())

    def assert_exited(self, desktop, program, exit_mode):
        self.assertEqual(0, program.wait_exit())
        settings = desktop.read_settings()
        self.assertIn("TextSize", settings["Info"])
        self.assertEqual(exit_mode, settings["Rss"]["ExitMode"])

    def test_attach_prompts_until_the_user_allows_access(self):
        with self.desktop() as d:
            program = d.launch(scenario_file=scenario("permission_needed.json"))
            main = d.window_id(MAIN)
            transcript = program.transcript
            starting, _ = transcript.wait_for_line(STARTING, timeout=20)
            allow, _ = transcript.wait_for_line(ALLOW, timeout=20, after=starting + 1)

            d.keys(d.window_id(PERMISSION_PROMPT), "alt+p")
            # Once the contacts are in, the main window comes to the front.
            d.wait_focused(main, timeout=20)
            self.assertEqual([], transcript.matching(ATTACH_PROMPT, after=allow + 1))
            self.assertTrue(program.alive())
            shot = self.output_path("attached.png")
            if d.screenshot(shot):
                print("e2e: the label should read \"Načítám kontakty...\": %s" % shot,
                      file=sys.stderr)

    def test_alt_f4_answers(self):
        # (answer, keys in the question, outcome, ExitMode saved at the end)
        # A hidden program is ended afterwards by the exit request on the bus, which shows
        # what the answer left in the settings.
        answers = [
            ("exit", ["Return"], "exit", "0"),
            ("hide", ["Down", "Return"], "hide", "0"),
            ("always exit", ["Down"] * 2 + ["Return"], "exit", "1"),
            ("always hide", ["Down"] * 3 + ["Return"], "hide", "2"),
            ("back", ["Down"] * 4 + ["Return"], "stay", None),
            ("escape", ["Escape"], "stay", None),
        ]
        for answer, keys, outcome, exit_mode in answers:
            with self.subTest(answer=answer), self.desktop(answer.replace(" ", "-")) as d:
                program, main = self.start_attached(d)
                d.keys(main, "alt+F4")
                question = d.window_id(QUESTION)
                d.keys(question, *keys)
                if outcome == "exit":
                    self.assert_exited(d, program, exit_mode)
                    self.assertTrue(program.transcript.matching(SILENCE))
                elif outcome == "hide":
                    self.assert_hidden_and_running(d, program, main)
                    self.assertFalse(program.transcript.matching(SILENCE))
                    d.bus_call("cz.korvath.Pellamor", "Close")
                    self.assert_exited(d, program, exit_mode)
                else:
                    d.wait_viewable(question, False)
                    self.assertTrue(d.is_viewable(main))
                    self.assertTrue(d.bus_name_owned())
                    self.assertTrue(program.alive())

    def test_close_box_hides_without_asking(self):
        with self.desktop() as d:
            program, main = self.start_attached(d)
            d.close_box(main)
            self.assert_hidden_and_running(d, program, main)
            self.assertEqual([], d.window_ids(QUESTION))

    def test_close_request_while_alt_is_held_asks(self):
        # A window manager turns Alt+F4 into the same close request as its close box; the
        # program tells them apart by the Alt key still held in its window.
        with self.desktop() as d:
            program, main = self.start_attached(d)
            d._xdotool("windowfocus", "--sync", str(main))
            d._xdotool("keydown", "alt")
            try:
                d.close_box(main)
                question = d.window_id(QUESTION)
            finally:
                d._xdotool("keyup", "alt")
            d.keys(question, "Escape")
            d.wait_viewable(question, False)
            self.assertTrue(d.is_viewable(main))
            self.assertTrue(program.alive())

    def test_second_instance_brings_the_first_back(self):
        with self.desktop() as d:
            first, main = self.start_attached(d)
            d.close_box(main)
            self.assert_hidden_and_running(d, first, main)
            before = self.settings_state(d)

            second = d.launch()
            self.assertEqual(0, second.wait_exit())
            d.wait_viewable(main)
            self.assertTrue(first.alive())
            self.assertEqual([], second.transcript.lines())
            self.assertEqual(before, self.settings_state(d))

    def test_started_hidden_is_silent_until_called(self):
        with self.desktop() as d:
            first = d.launch("/h", scenario_file=scenario("attach_with_prompt.json"))
            # The third attach call follows the second poll: both prompts would have been
            # spoken by now.
            first.transcript.wait_for_count(ATTACH_CALL, 3, timeout=20)
            self.assertEqual([], first.transcript.matching(ATTACH_PROMPT))
            self.assertFalse(d.any_viewable(MAIN))
            self.assertTrue(first.alive())

            second = d.launch()
            self.assertEqual(0, second.wait_exit())
            main = d.window_id(MAIN)
            d.wait_viewable(main)
            self.assertTrue(first.alive())

    def test_without_a_tray_hiding_minimises(self):
        # A desktop with no notification area: a hidden window could never be reached
        # again, so the close box minimises it and the activation request restores it.
        with self.desktop(tray=False, window_manager=True) as d:
            program, main = self.start_attached(d)
            d.close_box(main)
            d.wait_wm_state(main, ICONIC)
            self.assertTrue(program.alive())
            self.assertEqual([], d.window_ids(QUESTION))

            d.bus_call("org.freedesktop.Application", "Activate", "{}")
            d.wait_wm_state(main, NORMAL)
            d.wait_viewable(main)

    def test_tray_menu_exit(self):
        # "Konec" in the tray icon's menu exits without asking, also while the exit
        # question is open (the question closes).
        for question_open in (False, True):
            with self.subTest(question_open=question_open), self.desktop() as d:
                program, main = self.start_attached(d)
                if question_open:
                    d.keys(main, "alt+F4")
                    d.wait_viewable(d.window_id(QUESTION))
                # The menu opens under the pointer: one more window of the program.
                before = set(d.visible_program_windows())
                d.right_click(d.tray_icon())
                wait_until(lambda: set(d.visible_program_windows()) - before,
                           what="the tray menu")
                d._xdotool("key", "--delay", "50", "Up", "Return")  # "Konec", the last item
                self.assert_exited(d, program, "0")

    def test_a_path_given_to_an_option_does_not_start_hidden(self):
        # Only the program's own arguments are searched for "/h", not the values of the
        # backend options ("/home/..." holds it).
        with self.desktop() as d:
            control = os.path.join(d.home, "control.sock")
            self.assertIn("/h", control)
            d.write_settings(EARLIER_SETTINGS)
            program = d.launch("--sim-control=" + control,
                               scenario_file=scenario("attach_at_once.json"))
            d.wait_viewable(d.window_id(MAIN))
            self.assertTrue(program.alive())

    def test_termination_signal_keeps_the_sessions_settings(self):
        # Logging out or `kill` ends a program whose window only hides: the exit sequence
        # runs all the same, so what changed in the session is saved.
        with self.desktop() as d:
            program, main = self.start_attached(d)
            d.keys(main, "alt+F4")
            d.keys(d.window_id(QUESTION), *(["Down"] * 3 + ["Return"]))  # always hide
            self.assert_hidden_and_running(d, program, main)

            program.popen.send_signal(signal.SIGTERM)
            self.assert_exited(d, program, "2")
            self.assertFalse(d.bus_name_owned())
            last = program.transcript.lines()[-1]
            self.assertRegex(last, "^reader\tRelease\t")

    @staticmethod
    def settings_state(desktop):
        with open(desktop.settings_path, "rb") as f:
            return f.read(), os.stat(desktop.settings_path).st_mtime_ns


if __name__ == "__main__":
    unittest.main()
