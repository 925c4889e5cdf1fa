// Interoperability peer for the Runedeep save files.
//
// The record classes below mirror the game's own C# classes: the same class
// names, the same field names, types and declaration order. The runtime's own
// BinaryFormatter is the judge of what an MS-NRBF save file is; this program
// only drives it.
//
//   peer.exe dump FILE         read FILE with BinaryFormatter, print it as JSON
//                              in the form of `runedeep-save dump`
//   peer.exe write KIND OUT    write a sample graph with BinaryFormatter
//                              (KIND: stats, stats-null, backpack, backpack3,
//                              backpack-empty, depot, skin, shared)
//   peer.exe write-untyped KIND OUT
//                              the same with TypeFormat TypesWhenNeeded: class
//                              records without member types, bare primitives
//   peer.exe bench N           time N writes and reads of a 21-item backpack
//
// Build: mcs -out:peer.exe peer.cs
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;

[Serializable]
public class saveload
{
    public int hp;
    public int mp;
    public int exp;
    public int level;
    public int remainingsp;
    public int strength;
    public int endurance;
    public int agility;
    public int luck;
    public int gold;
    public int diamonds;
    public int expgate;
    public int dungeondifficulty;
    public bool mapAvailable;
    public int nOfPotions;
    public int nOfArrows;
    public string levelName;
}

[Serializable]
public class itemsaver
{
    public bool isepic;
    public string typeofitem;
    public string name;
    public string description;
    public bool vanilla;
    public bool pickaxe;
    public bool lifesteal;
    public int lifestealValue;
    public bool tripleshot;
    public bool fireresist;
    public bool dpreducer;
    public bool damagereducing;
    public int damagereducingValue;
    public bool evasion;
    public int evasionValue;
    public int bonusMana;
    public int itemstr;
    public int itemend;
    public int itemagi;
    public int itemlck;
    public bool isEquipped;
    [NonSerialized] public object itemtexture;
    public List<float>[,] translatedtexture;
}

[Serializable]
public class SaveLoadItems
{
    public List<itemsaver> bplist;
}

[Serializable]
public class SaveLoadItemsDepo
{
    public List<itemsaver> bplist;
}

[Serializable]
public class TextureSerializer
{
    [NonSerialized] public object objectTexture;
    public List<float>[,] translatedtexture;
}

[Serializable]
public class SaveLoadPlayerSkin
{
    public bool defaultSkin;
    public List<TextureSerializer> playerSprites;
}

// Maps the game's library (whatever its identity string) onto this assembly,
// including inside generic arguments such as List`1[[itemsaver, Runedeep, ...]].
sealed class AnyLibraryBinder : SerializationBinder
{
    static readonly string Mine = typeof(saveload).Assembly.FullName;
    static readonly Regex OurTypeInGeneric =
        new Regex(@"\[(saveload|itemsaver|SaveLoadItems|SaveLoadItemsDepo|TextureSerializer|SaveLoadPlayerSkin), [^\]]*\]");

    public override Type BindToType(string assemblyName, string typeName)
    {
        string t = OurTypeInGeneric.Replace(typeName, m => "[" + m.Groups[1].Value + ", " + Mine + "]");
        string asm = assemblyName.StartsWith("mscorlib", StringComparison.Ordinal) ? assemblyName : Mine;
        return Type.GetType(t + ", " + asm, true);
    }
}

static class Peer
{
    static uint seed = 12345;
    static int Next(int n) { seed = seed * 1103515245u + 12345u; return (int)((seed >> 16) % (uint)n); }

    static List<float>[,] Grid(int w, int h, int salt, bool withHole)
    {
        var g = new List<float>[w, h];
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
            {
                int k = (x * 7 + y * 3 + salt) % 11;
                if (k < 3) g[x, y] = new List<float> { 0f, 0f, 0f, 0f };            // transparent
                else if (k == 3) g[x, y] = new List<float> { 0f, 0f, 0f, 1f };      // opaque black
                else g[x, y] = new List<float> { Next(256) / 255f, Next(256) / 255f, Next(256) / 255f, (1 + Next(255)) / 255f };
            }
        if (withHole) g[w - 1, h - 1] = null;
        return g;
    }

    static itemsaver Item(int i, bool withHole)
    {
        string[] kinds = { "armor", "helmet", "shield", "weapon", "weapon_bow", "weapon_wand", "food", "bomb", "townscroll", "key", "totem", "skillpotion" };
        var it = new itemsaver();
        it.isepic = i % 3 == 0;
        it.typeofitem = kinds[i % kinds.Length];
        it.name = i == 1 ? "Żółw \"Quote\" \\ tab\t" : "Item " + i;
        it.description = i == 2 ? null : "desc " + i + " of the deep";
        it.vanilla = i % 2 == 0;
        it.pickaxe = i % 4 == 1;
        it.lifesteal = i % 5 == 2;
        it.lifestealValue = i * 3 % 101;
        it.tripleshot = i % 6 == 3;
        it.fireresist = i % 7 == 4;
        it.dpreducer = i % 8 == 5;
        it.damagereducing = i % 2 == 1;
        it.damagereducingValue = i % 101;
        it.evasion = i % 3 == 1;
        it.evasionValue = 100 - i % 101;
        it.bonusMana = i * 10;
        it.itemstr = 2000000 - i;   // the ends of what a save may hold
        it.itemend = i;
        it.itemagi = i;
        it.itemlck = 2 * i;
        it.isEquipped = i == 1;
        it.translatedtexture = Grid(16, 16, i, withHole);
        return it;
    }

    static object Sample(string kind)
    {
        switch (kind)
        {
            case "stats":
            case "stats-null":
                var s = new saveload();
                s.hp = 100; s.mp = 120; s.exp = 25; s.level = 3; s.remainingsp = 4;
                s.strength = 7; s.endurance = 8; s.agility = 9; s.luck = 10; s.gold = -7;
                s.diamonds = 123456; s.expgate = 60; s.dungeondifficulty = 7; s.mapAvailable = true;
                s.nOfPotions = 3; s.nOfArrows = 250;
                s.levelName = kind == "stats" ? "dungeon2" : null;
                return s;
            case "backpack":
            case "backpack3":
            case "backpack-empty":
            {
                var b = new SaveLoadItems();
                b.bplist = new List<itemsaver>();
                int n = kind == "backpack" ? 21 : kind == "backpack3" ? 3 : 0;
                for (int i = 0; i < n; i++) b.bplist.Add(Item(i, i == 5));
                return b;
            }
            case "depot":
            {
                var d = new SaveLoadItemsDepo();
                d.bplist = new List<itemsaver>();
                for (int i = 0; i < 5; i++) d.bplist.Add(Item(i + 30, false));
                return d;
            }
            case "skin":
            {
                var k = new SaveLoadPlayerSkin();
                k.defaultSkin = false;
                k.playerSprites = new List<TextureSerializer>();
                for (int i = 0; i < 2; i++)
                {
                    var t = new TextureSerializer();
                    t.translatedtexture = Grid(16, 16, 40 + i, false);
                    k.playerSprites.Add(t);
                }
                return k;
            }
            case "shared":
            {
                // The same graph as a backpack, but shaped as other writers could
                // shape it: shared string and list objects (member references),
                // spare list capacity (null-multiple records), a removed entry.
                var b = new SaveLoadItems();
                b.bplist = new List<itemsaver>(300);
                var a = Item(1, false);
                var c = Item(2, false);
                c.description = a.description;                  // one string object, referenced twice
                c.translatedtexture[0, 0] = a.translatedtexture[0, 0];  // one list object, referenced twice
                b.bplist.Add(a);
                b.bplist.Add(Item(9, false));
                b.bplist.Add(c);
                b.bplist.RemoveAt(1);
                return b;
            }
        }
        throw new ArgumentException("unknown kind " + kind);
    }

    // ---- JSON output, in the form of `runedeep-save dump` ----
    static void Str(StringBuilder sb, string s)
    {
        if (s == null) { sb.Append("null"); return; }
        sb.Append('"');
        foreach (char ch in s)
        {
            if (ch == '"') sb.Append("\\\"");
            else if (ch == '\\') sb.Append("\\\\");
            else if (ch < 0x20) sb.Append("\\u").Append(((int)ch).ToString("x4"));
            else sb.Append(ch);
        }
        sb.Append('"');
    }
    static string F(float f) { return ((double)f).ToString("R", CultureInfo.InvariantCulture); }
    static string B(bool b) { return b ? "true" : "false"; }

    static void Grid(StringBuilder sb, List<float>[,] g)
    {
        if (g == null) { sb.Append("null"); return; }
        sb.Append('[');
        for (int x = 0; x < g.GetLength(0); x++)
        {
            if (x > 0) sb.Append(',');
            sb.Append('[');
            for (int y = 0; y < g.GetLength(1); y++)
            {
                if (y > 0) sb.Append(',');
                var l = g[x, y];
                if (l == null) { sb.Append("null"); continue; }
                sb.Append('[');
                for (int i = 0; i < l.Count; i++) { if (i > 0) sb.Append(','); sb.Append(F(l[i])); }
                sb.Append(']');
            }
            sb.Append(']');
        }
        sb.Append(']');
    }

    static void Member(StringBuilder sb, ref bool first, string name)
    {
        if (!first) sb.Append(',');
        first = false;
        Str(sb, name);
        sb.Append(':');
    }

    static void ItemJson(StringBuilder sb, itemsaver it)
    {
        bool f = true;
        sb.Append('{');
        Member(sb, ref f, "isepic"); sb.Append(B(it.isepic));
        Member(sb, ref f, "typeofitem"); Str(sb, it.typeofitem);
        Member(sb, ref f, "name"); Str(sb, it.name);
        Member(sb, ref f, "description"); Str(sb, it.description);
        Member(sb, ref f, "vanilla"); sb.Append(B(it.vanilla));
        Member(sb, ref f, "pickaxe"); sb.Append(B(it.pickaxe));
        Member(sb, ref f, "lifesteal"); sb.Append(B(it.lifesteal));
        Member(sb, ref f, "lifestealValue"); sb.Append(it.lifestealValue);
        Member(sb, ref f, "tripleshot"); sb.Append(B(it.tripleshot));
        Member(sb, ref f, "fireresist"); sb.Append(B(it.fireresist));
        Member(sb, ref f, "dpreducer"); sb.Append(B(it.dpreducer));
        Member(sb, ref f, "damagereducing"); sb.Append(B(it.damagereducing));
        Member(sb, ref f, "damagereducingValue"); sb.Append(it.damagereducingValue);
        Member(sb, ref f, "evasion"); sb.Append(B(it.evasion));
        Member(sb, ref f, "evasionValue"); sb.Append(it.evasionValue);
        Member(sb, ref f, "bonusMana"); sb.Append(it.bonusMana);
        Member(sb, ref f, "itemstr"); sb.Append(it.itemstr);
        Member(sb, ref f, "itemend"); sb.Append(it.itemend);
        Member(sb, ref f, "itemagi"); sb.Append(it.itemagi);
        Member(sb, ref f, "itemlck"); sb.Append(it.itemlck);
        Member(sb, ref f, "isEquipped"); sb.Append(B(it.isEquipped));
        Member(sb, ref f, "translatedtexture"); Grid(sb, it.translatedtexture);
        sb.Append('}');
    }

    static string Json(object o)
    {
        var sb = new StringBuilder();
        bool f = true;
        sb.Append('{');
        Member(sb, ref f, "class"); Str(sb, o.GetType().Name);
        if (o is saveload)
        {
            var s = (saveload)o;
            Member(sb, ref f, "hp"); sb.Append(s.hp);
            Member(sb, ref f, "mp"); sb.Append(s.mp);
            Member(sb, ref f, "exp"); sb.Append(s.exp);
            Member(sb, ref f, "level"); sb.Append(s.level);
            Member(sb, ref f, "remainingsp"); sb.Append(s.remainingsp);
            Member(sb, ref f, "strength"); sb.Append(s.strength);
            Member(sb, ref f, "endurance"); sb.Append(s.endurance);
            Member(sb, ref f, "agility"); sb.Append(s.agility);
            Member(sb, ref f, "luck"); sb.Append(s.luck);
            Member(sb, ref f, "gold"); sb.Append(s.gold);
            Member(sb, ref f, "diamonds"); sb.Append(s.diamonds);
            Member(sb, ref f, "expgate"); sb.Append(s.expgate);
            Member(sb, ref f, "dungeondifficulty"); sb.Append(s.dungeondifficulty);
            Member(sb, ref f, "mapAvailable"); sb.Append(B(s.mapAvailable));
            Member(sb, ref f, "nOfPotions"); sb.Append(s.nOfPotions);
            Member(sb, ref f, "nOfArrows"); sb.Append(s.nOfArrows);
            Member(sb, ref f, "levelName"); Str(sb, s.levelName);
        }
        else if (o is SaveLoadItems || o is SaveLoadItemsDepo)
        {
            var list = o is SaveLoadItems ? ((SaveLoadItems)o).bplist : ((SaveLoadItemsDepo)o).bplist;
            Member(sb, ref f, "bplist");
            sb.Append('[');
            for (int i = 0; i < list.Count; i++) { if (i > 0) sb.Append(','); ItemJson(sb, list[i]); }
            sb.Append(']');
        }
        else if (o is SaveLoadPlayerSkin)
        {
            var k = (SaveLoadPlayerSkin)o;
            Member(sb, ref f, "defaultSkin"); sb.Append(B(k.defaultSkin));
            Member(sb, ref f, "playerSprites");
            sb.Append('[');
            for (int i = 0; i < k.playerSprites.Count; i++)
            {
                if (i > 0) sb.Append(',');
                sb.Append("{\"translatedtexture\":");
                Grid(sb, k.playerSprites[i].translatedtexture);
                sb.Append('}');
            }
            sb.Append(']');
        }
        sb.Append('}');
        return sb.ToString();
    }

    static int Main(string[] args)
    {
        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        stdout.AutoFlush = true;
        try
        {
            if (args.Length == 2 && args[0] == "dump")
            {
                var bf = new BinaryFormatter();
                bf.Binder = new AnyLibraryBinder();
                object o;
                using (var fs = File.OpenRead(args[1])) o = bf.Deserialize(fs);
                stdout.WriteLine(Json(o));
                return 0;
            }
            if (args.Length == 3 && (args[0] == "write" || args[0] == "write-untyped"))
            {
                var o = Sample(args[1]);
                var bf = new BinaryFormatter();
                if (args[0] == "write-untyped") bf.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
                using (var fs = File.Create(args[2])) bf.Serialize(fs, o);
                return 0;
            }
            if (args.Length == 2 && args[0] == "bench")
            {
                int n = int.Parse(args[1], CultureInfo.InvariantCulture);
                var o = Sample("backpack");
                var bf = new BinaryFormatter();
                bf.Binder = new AnyLibraryBinder();
                var ms = new MemoryStream();
                bf.Serialize(ms, o);                // warm up both directions
                ms.Position = 0; bf.Deserialize(ms);
                long bytes = ms.Length;
                var sw = Stopwatch.StartNew();
                for (int i = 0; i < n; i++) { ms.SetLength(0); bf.Serialize(ms, o); }
                double wr = sw.Elapsed.TotalMilliseconds / n;
                sw.Restart();
                for (int i = 0; i < n; i++) { ms.Position = 0; bf.Deserialize(ms); }
                double rd = sw.Elapsed.TotalMilliseconds / n;
                stdout.WriteLine("{\"bytes\":" + bytes + ",\"iterations\":" + n +
                    ",\"write_ms\":" + wr.ToString("F3", CultureInfo.InvariantCulture) +
                    ",\"read_ms\":" + rd.ToString("F3", CultureInfo.InvariantCulture) + "}");
                return 0;
            }
            Console.Error.WriteLine("usage: peer.exe dump FILE | write KIND OUT | write-untyped KIND OUT | bench N");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
