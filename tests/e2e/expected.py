# SPDX-License-Identifier: MIT
"""The texts the tests expect, from tests/expected_texts."""
from pathlib import Path

_TEXTS = {}
for _line in (Path(__file__).resolve().parent.parent / "expected_texts").read_text(encoding="utf-8").splitlines():
    if _line and not _line.startswith("#") and "=" in _line:
        _key, _text = _line.split("=", 1)
        _TEXTS[_key] = _text


def expected(key, arg=None):
    """The text written for key, with %1 replaced by arg when given."""
    text = _TEXTS[key]
    return text if arg is None else text.replace("%1", str(arg))
