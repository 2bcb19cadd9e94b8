// The peer of bench_save: the same player record through the platform's own serializer and cipher
// (XmlSerializer, RijndaelManaged AES-128-ECB with PKCS7 padding, Base64), both ways, at 40 and 80
// containers. Prints the median microseconds of each, one line per figure.
//   mcs -r:System.Xml.dll -out:SaveBench.exe SaveBench.cs && mono SaveBench.exe (bench/compare.sh does it)
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using System.Xml.Serialization;

public class ThePlayerData {
    public int iPlayingTime;
    public bool isAutoSave;
    public bool bSoundMuted;
    public bool bMusicMuted;
    public bool isVibration;
    public bool isStatingGameGift;
    public string strPLAYER_NAME;
    public string strPlayerCountry;
    public int iPlayerGem;
    public int iPlayerScore;
    public bool isCompletedGame;
    public int iCurrentLevel;
    public List<string> ListPlayerCollectionItemID;
    public List<string> ListPlayerUsedCollectionItemID;
    public int iCorrectHour;
    public int iCorrectMin;
    public bool SWITCH_PUZZLE;
    public bool HANOI_TOWER_PUZZLE;
    public bool SECRET_CABINET_PUZZLE;
    public bool CIRCLE_PUZZLE;
    public bool CLOCK_PUZZLE;
    public bool MUSIC_PUZZLE;
    public bool MACHINE_PUZZLE;
    public bool SLIDE_PUZZLE;
    public bool POINT_PUZZLE;
    public bool R6_CARD3_PUZZLE;
    public bool R6_CARD4_PUZZLE;
    public bool R4_CARD_IRON_CABIN;
    public bool R8_CARD_VALI;
    public bool R7_CARD_5;
    public bool R1_BOX_C_PUZZLE;
    public bool R3_PIC_PEACH_PUZZLE;
    public bool R8_MIRROR_PUZZLE;
    public bool EVIL_GATE_FINISH;
    public bool R7_DRAW_LINE_PUZZLE;
    public int R1_PLANT_STATUS_INDEX;
    public List<string> R8_MIRROR_SHELL_CANDLE_ID;
    public int iR8MirrorPeachIndex;
    public List<string> EVILGATE_SHELL_RED_CANDLE_ID;
    public List<string> R2_MINI_TRACK_ANIMAL_ID;
    public List<string> LIST_ID_SATUS;
    public List<bool> LIST_VALUE_STATUS;
    public List<string> LIST_HINT_SHOWS;
}

public static class SaveBench {
    static readonly byte[] Key = Encoding.UTF8.GetBytes("q8v3m1x7hd2k9w4t");
    static readonly XmlSerializer Serializer = new XmlSerializer(typeof(ThePlayerData));

    static ThePlayerData FullRecord(int containers) {
        var r = new ThePlayerData();
        r.iPlayingTime = 12; r.isAutoSave = true; r.iPlayerGem = 37; r.strPLAYER_NAME = "PLAYER NAME";
        r.strPlayerCountry = "vietnam"; r.iCorrectHour = 8; r.iCorrectMin = 45;
        r.ListPlayerCollectionItemID = new List<string>();
        for (int i = 0; i < containers / 2; ++i) r.ListPlayerCollectionItemID.Add("room_" + (i % 9) + "_item_" + i);
        r.ListPlayerUsedCollectionItemID = new List<string>();
        for (int i = 0; i < containers / 3; ++i) r.ListPlayerUsedCollectionItemID.Add("room_" + (i % 9) + "_used_" + i);
        r.LIST_ID_SATUS = new List<string>();
        r.LIST_VALUE_STATUS = new List<bool>();
        for (int i = 0; i < containers; ++i) {
            r.LIST_ID_SATUS.Add("R" + (i % 9) + "_CABINET_DOOR_" + i);
            r.LIST_VALUE_STATUS.Add(i % 2 == 0);
        }
        r.LIST_HINT_SHOWS = new List<string>();
        for (int i = 0; i < containers * 3 / 8; ++i) r.LIST_HINT_SHOWS.Add("hint_" + i);
        r.R8_MIRROR_SHELL_CANDLE_ID = Filled(6, "candle_white");
        r.EVILGATE_SHELL_RED_CANDLE_ID = Filled(4, "candle_red");
        r.R2_MINI_TRACK_ANIMAL_ID = Filled(8, "animal_cat");
        r.SWITCH_PUZZLE = r.HANOI_TOWER_PUZZLE = r.CLOCK_PUZZLE = r.R8_MIRROR_PUZZLE = true;
        return r;
    }

    static List<string> Filled(int n, string s) {
        var l = new List<string>();
        for (int i = 0; i < n; ++i) l.Add(s);
        return l;
    }

    static ICryptoTransform Cipher(bool encrypt) {
        var aes = new RijndaelManaged { Key = Key, Mode = CipherMode.ECB, Padding = PaddingMode.PKCS7, BlockSize = 128 };
        return encrypt ? aes.CreateEncryptor() : aes.CreateDecryptor();
    }

    static string ToFileText(ThePlayerData r) {
        var sw = new StringWriter();
        Serializer.Serialize(sw, r);
        byte[] plain = Encoding.UTF8.GetBytes(sw.ToString());
        byte[] enc = Cipher(true).TransformFinalBlock(plain, 0, plain.Length);
        return Convert.ToBase64String(enc);
    }

    static ThePlayerData FromFileText(string text) {
        byte[] enc = Convert.FromBase64String(text);
        byte[] plain = Cipher(false).TransformFinalBlock(enc, 0, enc.Length);
        return (ThePlayerData)Serializer.Deserialize(new StringReader(Encoding.UTF8.GetString(plain)));
    }

    static double Median(Func<object> f) {
        for (int i = 0; i < 200; ++i) f();  // warm: the serializer's generated code, the JIT
        var samples = new List<double>();
        for (int round = 0; round < 15; ++round) {
            const int n = 100;
            var sw = Stopwatch.StartNew();
            for (int i = 0; i < n; ++i) f();
            samples.Add(sw.Elapsed.TotalMilliseconds * 1000.0 / n);
        }
        samples.Sort();
        return samples[samples.Count / 2];
    }

    public static void Main() {
        foreach (int containers in new[] {40, 80}) {
            var r = FullRecord(containers);
            string text = ToFileText(r);
            if (FromFileText(text).LIST_ID_SATUS.Count != containers) throw new Exception("the record did not read back");
            Console.WriteLine("mono_to_text_us_{0}={1:F1}", containers, Median(() => ToFileText(r)));
            Console.WriteLine("mono_from_text_us_{0}={1:F1}", containers, Median(() => FromFileText(text)));
        }
    }
}
