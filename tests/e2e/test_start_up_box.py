"""A failed start-up tells the player: a box in the user's UI language says
what failed, the failed call and its status, and what to try. The process
waits for the player to close it, then ends with -1."""

import unittest

import harness

JAPANESE, ENGLISH = "ja_JP.UTF-8", "en_US.UTF-8"
BOARD = 'controller board "PC-DARTS 1" axes=2\n'


class Utility(harness.Utility):
    """The exe with the test board, in a locale (Wine takes the UI language
    from it)."""

    def __init__(self, name, script, locale):
        super().__init__(name, script=script)
        self.locale = locale

    def env(self):
        return dict(super().env(), LC_ALL=self.locale)


class StartUpBoxTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        harness.require_tools(keys=False, trayctl=True)

    def test_the_box_tells_what_failed_and_the_process_ends_with_minus_1_once_closed(self):
        rows = [
            # locale, the script's fault, the box's text, the debug line's end, note
            (ENGLISH, "fault dinput create",
             "DirectInput, through which velmorastine reads the dartboard, could not be set up."
             "\n\nDirectInput8Create returned 0x80004005."
             "\n\nStart velmorastine again; if that does not help, restart Windows."
             "\nIf it fails again, see Troubleshooting in README.txt.",
             "DirectInput8Create returned 0x80004005", "DirectInput8Create fails, in English"),
            (JAPANESE, "fault dinput create",
             "ダーツボードを読むための DirectInput を準備できません。"
             "\n\nDirectInput8Create が 0x80004005 を返しました。"
             "\n\nvelmorastine をもう一度起動してください。直らないときは Windows を再起動してください。"
             "\nそれでも失敗するときは、README-ja.txt の「困ったときは」を見てください。",
             "DirectInput8Create returned 0x80004005", "the same on a Japanese system"),
            (ENGLISH, "fault board setdataformat status 0x80070057",
             "The dartboard could not be set up."
             "\n\nboard SetDataFormat returned 0x80070057."
             "\n\nUnplug the dartboard, plug it in again, then start velmorastine again."
             "\nIf it fails again, see Troubleshooting in README.txt.",
             "board SetDataFormat returned 0x80070057",
             "the board's own set-up, with the status it answered"),
        ]
        for i, (locale, fault, text, line, note) in enumerate(rows):
            with self.subTest(note):
                with Utility("start-up-box-%d" % i, BOARD + fault + "\n", locale) as u:
                    u.start()
                    self.assertEqual(u.start_up_box(), text)
                    self.assertIsNone(u.process.poll(), "the process waits for the player")
                    self.assertEqual(harness.trayctl("find")[0], 1, "and shows no icon")
                    self.assertTrue(u.close_start_up_box())
                    self.assertEqual(u.wait_exit(30), -1)
                self.assertEqual(u.debug_lines(), ["velmorastine: start-up failed: " + line])


if __name__ == "__main__":
    unittest.main()
