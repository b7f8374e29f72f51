#!/usr/bin/env python3
"""Writes the seed corpus of currency_text_fuzz into corpus/ next to this file.

Each file starts with the selector byte of the fuzz target: the locale's index
in its list (bits 0-6) and the mode (bit 7: round trip). Parse seeds are the
texts each locale writes, near-limit amounts on both sides of the range, and
some texts that are not amounts; round-trip seeds are edge counts.

The locales are the built-in dollars and then those of tests/test_locales.txt,
in its order, named here without their charset.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
PINNED = [line.split(".")[0]
          for line in (HERE.parent.parent / "test_locales.txt").read_text().splitlines()
          if line and not line.startswith("#")]
LOCALES = ["built-in"] + PINNED
NNBSP = "\u202f"
DINAR = "\u062f.\u0643."
YEN = "\uffe5"
APOSTROPHE = "\u2019"

# Per locale: zero, the tariff price 3.00, a grouped negative, the largest
# positive text in range, and a negative text just past the range.
TEXTS = {
    "built-in": ["$0.00", "$3.00", "-$1,234.56", "$922,337,203,685,477.58",
                 "-$922,337,203,685,477.59"],
    "en_US": ["$0.00", "$3.00", "-$1,234.56", "$922,337,203,685,477.58",
              "-$922,337,203,685,477.59"],
    "de_DE": ["0,00 \u20ac", "3,00 \u20ac", "-1.234,56 \u20ac", "922.337.203.685.477,58 \u20ac",
              "-922.337.203.685.477,59 \u20ac"],
    "fr_FR": ["0,00 \u20ac", "3,00 \u20ac", f"-1{NNBSP}234,56 \u20ac",
              f"922{NNBSP}337{NNBSP}203{NNBSP}685{NNBSP}477,58 \u20ac",
              f"-922{NNBSP}337{NNBSP}203{NNBSP}685{NNBSP}477,59 \u20ac"],
    "ja_JP": [f"{YEN}0", f"{YEN}3", f"{YEN}-1,235", f"{YEN}922,337,203,685,477",
              f"{YEN}-922,337,203,685,478"],
    "ar_KW": [f"{DINAR} 0.000", f"{DINAR} 3.000", f"{DINAR} 1,234.560-",
              f"{DINAR} 922,337,203,685,477.580", f"{DINAR} 922,337,203,685,477.581-"],
    "de_CH": ["CHF 0.00", "CHF 3.00", f"CHF- 1{APOSTROPHE}234.56",
              f"CHF 922{APOSTROPHE}337{APOSTROPHE}203{APOSTROPHE}685{APOSTROPHE}477.58",
              f"CHF- 922{APOSTROPHE}337{APOSTROPHE}203{APOSTROPHE}685{APOSTROPHE}477.59"],
    # The symbol after the value when positive, before it when negative.
    "vi_VN": ["0\u20ab", "3\u20ab", "-\u20ab1.235", "922.337.203.685.477\u20ab",
              "-\u20ab922.337.203.685.478"],
    "nn_NO": ["kr 0,00", "kr 3,00", f"-kr1{NNBSP}234,56",
              f"kr 922{NNBSP}337{NNBSP}203{NNBSP}685{NNBSP}477,58",
              f"-kr922{NNBSP}337{NNBSP}203{NNBSP}685{NNBSP}477,59"],
}
assert set(TEXTS) == set(LOCALES), "a text for every locale of test_locales.txt"
TEXT_LABELS = ["zero", "price", "negative", "largest", "past-smallest"]

# Texts that are not amounts of the locale, as bytes.
JUNK = [
    ("built-in", "empty", b""),
    ("built-in", "symbol-only", b"$"),
    ("built-in", "trailing", b"$3.00x"),
    ("built-in", "no-symbol", b"3.00"),
    ("built-in", "cut-utf8", b"$\xc3"),
    ("built-in", "surrogate", b"$\xed\xa0\x80"),
    ("built-in", "many-digits", b"$99,999,999,999,999,999.00"),
    ("built-in", "odd-grouping", b"$1,2,3.00"),
    ("built-in", "two-signs", b"--$1.00"),
    ("de_DE", "dollar-separators", "3.00 \u20ac".encode()),
    ("ja_JP", "fraction", f"{YEN}3.00".encode()),
    ("ar_KW", "leading-sign", f"-{DINAR} 3.000".encode()),
]

INT64_MAX = 2**63 - 1
INT64_MIN = -(2**63)
# Half of the last shown place: 0.005 under two places, 0.5 under none.
HALF = {"ja_JP": 5000, "vi_VN": 5000, "ar_KW": 5}


def write(directory, name, data):
    (directory / name).write_bytes(data)


def main():
    directory = HERE / "corpus"
    directory.mkdir(exist_ok=True)
    for old in directory.iterdir():
        old.unlink()
    for index, locale in enumerate(LOCALES):
        for label, text in zip(TEXT_LABELS, TEXTS[locale]):
            write(directory, f"parse-{locale}-{label}", bytes([index]) + text.encode())
        half = HALF.get(locale, 50)
        for label, count in [("max", INT64_MAX), ("min", INT64_MIN), ("half", half),
                             ("minus-half", -half), ("below-half", half - 1)]:
            write(directory, f"format-{locale}-{label}",
                  bytes([0x80 | index]) + struct.pack("<q", count))
    for locale, label, data in JUNK:
        write(directory, f"parse-{locale}-junk-{label}", bytes([LOCALES.index(locale)]) + data)


if __name__ == "__main__":
    main()
