"""Comments in the settings file, as the real exe leaves them under Wine: the
profile calls keep a comment line of its own where it stands, and a value's
line is written back whole, so text after a value is gone (the number before
it still counts)."""

import unittest

import harness

BEFORE = (
    "; velmorastine settings, kept by hand\r\n"
    "[CONFIG]\r\n"
    "; how often the board is read\r\n"
    "LoopTime=50     ; poll interval in ms\r\n"
    "KeyOnTime=30\r\n"
    "[KEYCODE]\r\n"
    "; treble 20 types an A\r\n"
    "T20=65 ; letter key A\r\n"
)


def setUpModule():
    harness.require_tools(keys=False)


class IniCommentsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with harness.Utility("ini-comments", ini=BEFORE) as u:
            u.start()
            u.wait_for_setup()
            u.close()
        cls.lines = u.ini_bytes().decode("ascii").splitlines()

    def test_comment_lines_of_their_own_stay_where_they_were(self):
        comments = [l for l in self.lines if l.startswith(";")]
        self.assertEqual(comments, ["; velmorastine settings, kept by hand",
                                    "; how often the board is read",
                                    "; treble 20 types an A"])
        self.assertEqual(self.lines[:4], ["; velmorastine settings, kept by hand", "[CONFIG]",
                                          "; how often the board is read", "LoopTime=50"])
        at = self.lines.index("[KEYCODE]")
        self.assertEqual(self.lines[at + 1:at + 3], ["; treble 20 types an A", "T20=65"])

    def test_text_after_a_value_is_dropped_and_the_value_kept(self):
        self.assertIn("LoopTime=50", self.lines)
        self.assertIn("T20=65", self.lines)
        self.assertEqual([l for l in self.lines if "=" in l and ";" in l], [])


if __name__ == "__main__":
    unittest.main()
