"""The resources of the built velmorastine.exe, read from the file itself:
the PE resource directory is walked with struct, and each resource's bytes
are taken apart by the layout Windows loads them with."""

import importlib.util
import os
import re
import struct
import unittest
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_MENU, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 4, 6, 14, 16, 24
JAPANESE, US_ENGLISH = 0x0411, 0x0409
REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def read_resources(path):
    """{(type, name, language): bytes} for every resource of a PE file."""
    with open(path, "rb") as f:
        data = f.read()
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    assert data[pe:pe + 4] == b"PE\0\0", "not a PE file"
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size

    def file_offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(size, 1):
                return raw + rva - address
        raise ValueError("address %#x in no section" % rva)

    base = file_offset(rsrc_rva)

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, base + offset)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            if name & 0x80000000:  # a name string: length, then UTF-16
                at = base + (name & 0x7FFFFFFF)
                (length,) = struct.unpack_from("<H", data, at)
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            for language, leaf in entries(languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = file_offset(rva)
                found[(kind, name, language)] = data[start:start + size]
    return found


def utf16z(data, at):
    """A terminated UTF-16 string at an offset, and the offset after it."""
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def menu_items(data):
    """A MENU template as nested lists of (text, command id or submenu)."""
    version, header = struct.unpack_from("<HH", data, 0)
    assert version == 0, "an old-style menu template"
    at = 4 + header

    def items():
        nonlocal at
        out = []
        while True:
            (flags,) = struct.unpack_from("<H", data, at)
            at += 2
            if flags & 0x10:  # MF_POPUP
                text, at = utf16z(data, at)
                out.append((text, items()))
            else:
                (command,) = struct.unpack_from("<H", data, at)
                text, at = utf16z(data, at + 2)
                out.append((text, command))
            if flags & 0x80:  # MF_END
                return out

    return items()


def version_node(data, at=0):
    """One VS_VERSIONINFO-style node: (key, value bytes, text flag, children)."""
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    key, after = utf16z(data, at + 6)
    after = (after + 3) & ~3
    value_size = value_length * 2 if text else value_length
    value = data[after:after + value_size]
    children = []
    child = (after + value_size + 3) & ~3
    while child < at + length:
        node, size = version_node(data, child)
        children.append(node)
        child = (child + size + 3) & ~3
    return (key, value, text, children), length


def load_icon_maker():
    found = importlib.util.spec_from_file_location(
        "make_icon", os.path.join(REPO, "res", "make_icon.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class ResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = read_resources(os.environ["VELMORASTINE_EXE"])

    def only(self, kind):
        """The one resource of a type, as (name, language, bytes)."""
        matches = [(n, l, d) for (k, n, l), d in self.resources.items() if k == kind]
        self.assertEqual(len(matches), 1, "resources of type %d: %r" % (kind, matches))
        return matches[0]

    def test_identifiers_and_languages(self):
        table = [
            # type, name, language, note
            (RT_GROUP_ICON, 101, JAPANESE, "IDI_MAIN"),
            (RT_GROUP_ICON, 110, JAPANESE, "IDI_PAUSED"),
            (RT_MENU, 102, JAPANESE, "IDR_TRAYMENU"),
            (RT_MENU, 102, US_ENGLISH, "IDR_TRAYMENU in English, for any other system"),
            (RT_VERSION, 1, JAPANESE, "the version block"),
            # The board window's texts, 16 strings a block: ids 200 to 214
            # in blocks 13 and 14, its phrases' 220 to 268 in blocks 14 to
            # 17, the settings' problems' 280 to 298 and the words after
            # where one stands, 300, in blocks 18 and 19, the session's row,
            # 384 to 388, in block 25, and the live feed's page, 400 to 412,
            # in block 26.
            (RT_STRING, 13, JAPANESE, "the board window's texts"),
            (RT_STRING, 14, JAPANESE, "the rest of them, and the first phrases"),
            (RT_STRING, 15, JAPANESE, "more phrases"),
            (RT_STRING, 16, JAPANESE, "more phrases"),
            (RT_STRING, 17, JAPANESE, "and the last"),
            (RT_STRING, 18, JAPANESE, "the settings' problems"),
            (RT_STRING, 19, JAPANESE, "the rest of them"),
            (RT_STRING, 13, US_ENGLISH, "the same in English"),
            (RT_STRING, 14, US_ENGLISH, "the same in English"),
            (RT_STRING, 15, US_ENGLISH, "the same in English"),
            (RT_STRING, 16, US_ENGLISH, "the same in English"),
            (RT_STRING, 17, US_ENGLISH, "the same in English"),
            (RT_STRING, 18, US_ENGLISH, "the same in English"),
            (RT_STRING, 19, US_ENGLISH, "the same in English"),
            (RT_MANIFEST, 1, US_ENGLISH, "the manifest alone is not Japanese"),
            (RT_STRING, 321 // 16 + 1, JAPANESE, "the balloons' texts"),
            (RT_STRING, 321 // 16 + 1, US_ENGLISH, "the balloons' texts in English"),
            (RT_STRING, 340 // 16 + 1, JAPANESE, "the failed start-up's box"),
            (RT_STRING, 340 // 16 + 1, US_ENGLISH, "the failed start-up's box in English"),
            (RT_STRING, 400 // 16 + 1, JAPANESE, "the live feed's page"),
            (RT_STRING, 400 // 16 + 1, US_ENGLISH, "the live feed's page in English"),
            (RT_STRING, 384 // 16 + 1, JAPANESE, "the board window's session row"),
            (RT_STRING, 384 // 16 + 1, US_ENGLISH, "the board window's session row in English"),
        ] + [(RT_ICON, n, JAPANESE, "an icon image") for n in range(1, 11)]
        self.assertEqual(sorted(self.resources), sorted((k, n, l) for k, n, l, _ in table))

    def group(self, name):
        """The icon group's entries: (width, height, colours, planes, bits,
        size, image id) each."""
        group = self.resources[(RT_GROUP_ICON, name, JAPANESE)]
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        return [tuple(v for i, v in enumerate(struct.unpack_from("<BBBBHHIH", group, 6 + 14 * n))
                      if i != 3) for n in range(count)]

    def test_icon_groups_hold_the_16_colour_image_first_then_the_alpha_sizes(self):
        for name, first_id in ((101, 1), (110, 6)):
            with self.subTest(name):
                entries = self.group(name)
                self.assertEqual(entries[0], (32, 32, 16, 1, 4, 744, first_id),
                                 "the 32 x 32, 16-colour image of 744 bytes first")
                self.assertEqual([(e[0], e[1], e[2], e[4]) for e in entries[1:]],
                                 [(s, s, 0, 32) for s in (16, 20, 24, 48)],
                                 "then 16, 20, 24 and 48 px with alpha")
                for width, _, _, _, bits, size, image_id in entries:
                    image = self.resources[(RT_ICON, image_id, JAPANESE)]
                    self.assertEqual(len(image), size)
                    header = struct.unpack_from("<IiiHHI", image, 0)
                    self.assertEqual(header, (40, width, 2 * width, 1, bits, 0),
                                     "BITMAPINFOHEADER, colour and mask")

    def test_icons_match_their_generator(self):
        # The committed .ico files are the generator's output, not bytes
        # edited by hand, and the exe carries them.
        maker = load_icon_maker()
        for file_name, greyed, name in ((("velmorastine.ico", False, 101)),
                                        ("velmorastine_paused.ico", True, 110)):
            with self.subTest(file_name):
                images = maker.icon_images(greyed)
                with open(os.path.join(REPO, "res", file_name), "rb") as f:
                    self.assertEqual(f.read(), maker.icon_file(images), "res/%s is stale" % file_name)
                for (_, _, _, image), entry in zip(images, self.group(name)):
                    self.assertEqual(self.resources[(RT_ICON, entry[6], JAPANESE)], image)

    def test_the_paused_icon_is_grey_and_the_plain_one_is_not(self):
        def colours(image, width):
            pixels = image[40:40 + 4 * width * width]
            return {(pixels[i + 2], pixels[i + 1], pixels[i]) for i in range(0, len(pixels), 4)
                    if pixels[i + 3]}
        for name, grey in ((101, False), (110, True)):
            for width, _, _, _, bits, _, image_id in self.group(name)[1:]:
                with self.subTest(name=name, width=width):
                    seen = colours(self.resources[(RT_ICON, image_id, JAPANESE)], width)
                    self.assertEqual(all(r == g == b for r, g, b in seen), grey)

    def test_icon_shows_a_board_and_a_dart(self):
        # Red, green, black and white segments, a yellow dart, and see-through
        # corners.
        maker = load_icon_maker()
        rows = maker.picture()
        used = {c for row in rows for c in row}
        self.assertTrue({maker.RED, maker.GREEN, maker.BLACK, maker.WHITE, maker.YELLOW} <= used)
        self.assertIsNone(rows[0][0])
        self.assertIsNone(rows[31][31])
        yellow_columns = [x for row in rows for x, c in enumerate(row) if c == maker.YELLOW]
        self.assertLess(max(yellow_columns), 16, "the dart lies at the board's left")

    def test_menus(self):
        # Both copies: the same identifiers in the same places, the board
        # first, Exit last, each after a separator (an item of id 0 and no
        # text).
        rows = [
            # language, popup, show board, pause, start with Windows, open, reload, exit
            (JAPANESE, "ﾌｧｲﾙ(&F)", "ボードを表示(&B)", "一時停止(&P)", "Windows の起動時に開始(&S)",
             "設定ファイルを開く(&O)", "設定の再読み込み(&R)", "終了(&X)"),
            (US_ENGLISH, "File", "&Show board", "&Pause", "Start with &Windows",
             "&Open settings file", "&Reload settings", "E&xit"),
        ]
        for language, popup, board, pause, start, open_item, reload_item, exit_item in rows:
            with self.subTest(language=hex(language)):
                menu = self.resources[(RT_MENU, 102, language)]
                self.assertEqual(menu_items(menu), [(popup, [
                    (board, 40005), (pause, 40006), (start, 40007), ("", 0),
                    (open_item, 40003), (reload_item, 40004), ("", 0), (exit_item, 40002)])])

    def test_board_window_texts_in_both_languages(self):
        def strings(language, blocks=(13, 14, 15, 16, 17, 18, 19, 25)):
            found = {}
            for block in blocks:
                data, at = self.resources[(RT_STRING, block, language)], 0
                for i in range(16):
                    (length,) = struct.unpack_from("<H", data, at)
                    if length:
                        found[(block - 1) * 16 + i] = data[at + 2:at + 2 + 2 * length].decode(
                            "utf-16-le")
                    at += 2 + 2 * length
            return found
        japanese, english = strings(JAPANESE), strings(US_ENGLISH)
        wanted = (set(range(200, 215)) | set(range(220, 269)) | set(range(280, 299)) | {300} |
                  set(range(384, 389)))
        self.assertEqual(set(japanese), wanted)
        self.assertEqual(set(english), wanted)
        self.assertEqual(english[225], "not sent: the board window is in front")
        self.assertEqual(english[246], "not sent: velmorastine's own window is in front")
        self.assertEqual(english[247], "not sent: the settings file is in front")
        self.assertEqual(japanese[248], "既定のキー")
        self.assertEqual(english[297], "another program uses this port; the live feed is off.")
        # The live feed's page, both languages whole.
        page = [strings(language, (26,)) for language in (JAPANESE, US_ENGLISH)]
        for found in page:
            self.assertEqual(set(found), set(range(400, 413)))
        self.assertEqual(page[1][400], "velmorastine: the live feed of the darts")
        self.assertEqual(page[0][412], "未送信")
        self.assertEqual((english[214], japanese[214]),
                         ("Save map as file…", "マップをファイルに保存…"))
        self.assertEqual(english[249], "[%s] moved to %s: velmorastine.ini no longer holds it.")
        self.assertEqual((english[232], japanese[232]),
                         ("%1 now sends %2 in %3.", "%3 の %1 は %2 を送ります。"),
                         "each language puts the parts in its own order")
        self.assertEqual((english[253], japanese[253]), (". ", "。"))
        self.assertEqual(japanese[220], "ダーツボード接続中")
        self.assertEqual(english[200], "velmorastine 0.90.0.1 – board", "the version from the build")
        self.assertEqual((english[384], japanese[384]), ("Heat map", "ヒートマップ"))
        self.assertEqual(english[387].count("%s"), 7, "the seven figures")
        self.assertEqual(japanese[387].count("%s"), 7)
        self.assertIn("Most\u00a0hit:\u00a0%s", english[387], "kept together when it wraps")
        self.assertEqual((english[244], japanese[244]), ("Backslash", "¥"),
                         "the backslash key as each language's keyboards name it")
        for number in wanted:
            with self.subTest(number):
                self.assertEqual(sorted(re.findall(r"%[s1-4]", japanese[number])),
                                 sorted(re.findall(r"%[s1-4]", english[number])),
                                 "the same parts go into both")

    def test_japanese_texts_use_japanese_punctuation(self):
        # Names stay as they are (files, sections, versions, key names); the
        # sentences around them end in 。 and break at 、 and ：.
        names = re.compile(r"[\w\-]*\.(ini|txt|exe)|\d+(\.\d+)+|\[KEYCODE\]|\(&[A-Z]\)|%[sd1-4]")
        for number in sorted(set(range(200, 330)) | set(range(340, 350))):
            for block in [(RT_STRING, number // 16 + 1, JAPANESE)]:
                if block not in self.resources:
                    continue
                text = self.block_strings(number, JAPANESE).get(number)
                if text is None:
                    continue
                with self.subTest(number=number, text=text):
                    self.assertIsNone(re.search(r"[:;,.()!?]", names.sub("", text)))

    def block_strings(self, number, language):
        """{id: text} of the string block that holds id number."""
        block = self.resources[(RT_STRING, number // 16 + 1, language)]
        out, at = {}, 0
        for n in range(16):
            length, = struct.unpack_from("<H", block, at)
            at += 2
            if length:
                out[(number // 16) * 16 + n] = block[at:at + 2 * length].decode("utf-16-le")
            at += 2 * length
        return out

    def test_balloon_texts(self):
        def strings(language):
            return self.block_strings(321, language)
        self.assertEqual(strings(JAPANESE), {
            320: "ダーツボードが外れました", 321: "ダーツボードがつながりました",
            322: "設定を再読み込みしました", 323: "設定ファイルを読めないため、既定のキーを使います",
            324: "設定を再読み込みしました。問題が 1 件あります（「ボードを表示」で確認できます）",
            325: "設定を再読み込みしました。問題が %d 件あります（「ボードを表示」で確認できます）"})
        self.assertEqual(strings(US_ENGLISH), {
            320: "Dartboard disconnected", 321: "Dartboard connected", 322: "Settings reloaded",
            323: "The settings file could not be read: the built-in keys are in force",
            324: "Settings reloaded: 1 problem (see Show board)",
            325: "Settings reloaded: %d problems (see Show board)"})

    def test_start_up_box_texts(self):
        # The call line takes the call, then its status; the rest are whole
        # sentences.
        self.assertEqual(self.block_strings(340, JAPANESE), {
            340: "%s が %s を返しました。",
            341: "それでも失敗するときは、README-ja.txt の「困ったときは」を見てください。",
            342: "メモリが足りないため、velmorastine を開始できません。",
            343: "通知領域のアイコンを作れません。",
            344: "ダーツボードを読むスレッドを開始できません。",
            345: "ダーツボードを読むための DirectInput を準備できません。",
            346: "ダーツボードを準備できません。",
            347: "ほかのプログラムをいくつか閉じてから、velmorastine をもう一度起動してください。",
            348: "velmorastine をもう一度起動してください。直らないときは Windows を再起動してください。",
            349: "ダーツボードの USB ケーブルを抜いて差し直してから、velmorastine をもう一度起動してください。"})
        self.assertEqual(self.block_strings(340, US_ENGLISH), {
            340: "%s returned %s.",
            341: "If it fails again, see Troubleshooting in README.txt.",
            342: "There is not enough memory to start velmorastine.",
            343: "The tray icon could not be made.",
            344: "The thread that reads the dartboard could not be started.",
            345: "DirectInput, through which velmorastine reads the dartboard, could not be set up.",
            346: "The dartboard could not be set up.",
            347: "Close some programs, then start velmorastine again.",
            348: "Start velmorastine again; if that does not help, restart Windows.",
            349: "Unplug the dartboard, plug it in again, then start velmorastine again."})

    def test_the_guides_have_the_section_the_box_points_to(self):
        for guide, heading in (("README.md", "## Troubleshooting\n"),
                               ("README-ja.md", "## 困ったときは\n")):
            with self.subTest(guide):
                with open(os.path.join(REPO, "docs", "guide", guide), encoding="utf-8") as f:
                    self.assertIn(heading, f.read())

    def test_version_block(self):
        _, _, block = self.only(RT_VERSION)
        (key, fixed, _, children), _ = version_node(block)
        self.assertEqual(key, "VS_VERSION_INFO")
        fields = struct.unpack("<13I", fixed)
        self.assertEqual(fields[0], 0xFEEF04BD, "VS_FIXEDFILEINFO signature")
        rows = [
            # field index, expected, note
            (2, (0 << 16) | 90, "file version, high"),
            (3, (0 << 16) | 1, "file version, low"),
            (4, (0 << 16) | 90, "product version, high"),
            (5, (0 << 16) | 1, "product version, low"),
            (6, 0x17, "file flags mask"),
            (7, 0, "file flags"),
            (8, 4, "operating system: 32-bit Windows"),
            (9, 1, "file type: application"),
            (10, 0, "file subtype"),
            (11, 0, "file date, high"),
            (12, 0, "file date, low"),
        ]
        for index, expected, note in rows:
            with self.subTest(note):
                self.assertEqual(fields[index], expected)

        blocks = {node[0]: node for node in children}
        self.assertEqual(set(blocks), {"StringFileInfo", "VarFileInfo"})
        tables = blocks["StringFileInfo"][3]
        self.assertEqual([t[0] for t in tables], ["041104b0"])
        strings = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in tables[0][3]}
        self.assertEqual(strings, {
            "FileDescription": "velmorastine",
            "FileVersion": "0.90.0.1",
            "InternalName": "velmorastine",
            "OriginalFilename": "velmorastine.exe",
            "ProductName": "velmorastine",
            "ProductVersion": "0.90.0.1",
        })
        translations = blocks["VarFileInfo"][3]
        self.assertEqual([(t[0], t[1]) for t in translations],
                         [("Translation", struct.pack("<HH", 0x0411, 1200))])

    def test_manifest_declares_dpi_awareness_alone(self):
        _, _, manifest = self.only(RT_MANIFEST)
        root = ElementTree.fromstring(manifest)
        self.assertEqual(root.tag, "{urn:schemas-microsoft-com:asm.v1}assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual([child.tag for child in root],
                         ["{urn:schemas-microsoft-com:asm.v3}application"],
                         "no dependency, no execution level")
        settings = root.find("{urn:schemas-microsoft-com:asm.v3}application/"
                             "{urn:schemas-microsoft-com:asm.v3}windowsSettings")
        aware = settings.find("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
        awareness = settings.find(
            "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
        self.assertEqual(aware.text, "true/pm")
        self.assertEqual(awareness.text, "PerMonitorV2, PerMonitor")
        self.assertNotIn(b"/>", manifest, "Wine cannot parse a self-closed root")


if __name__ == "__main__":
    unittest.main()
