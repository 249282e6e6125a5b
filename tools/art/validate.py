import glob, os, re, xml.etree.ElementTree as ET
# The checkout's sprite folder, found from this file's own place; SPRITES_OUT checks another.
D=os.environ.get("SPRITES_OUT", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites"))
heroes="knight archer stonewall frost cannon lancer sorcerer ranger priest berserker".split()
mons="grunt runner brute spitter thrower shaman blob blobling spider charger wisp bomber".split()
exp={}
for h in heroes: exp["hero_"+h]=exp["hero_%s_attack"%h]=(120,120)
for m in mons:
    for suf in ("","_b","_attack"): exp["monster_"+m+suf]=(120,120)
for p,vb in dict(proj_arrow=(60,30),proj_frost=(60,30),proj_cannonball=(30,30),proj_lance=(90,20),proj_star=(60,30),
  proj_holy=(30,30),proj_acid=(60,30),proj_boulder=(40,40),proj_wall_shot=(60,60)).items(): exp[p]=vb
for fx in "hit_spark hit_frost zap explosion poison death hero_death build skill wall_dust stone touch acid_splash boulder_hit bomb split".split(): exp["fx_"+fx]=(100,100)
exp.update(wall_intact=(90,75),wall_rubble=(90,75),cell=(100,100),cell_highlight=(100,100),castle_tower=(120,480),final_banner=(600,120))
for i in range(5): exp["bg_world%d"%i]=(1600,900)
mine=[os.path.basename(p)[:-4] for p in glob.glob(D+"/*.svg") if not re.match(r"(ui_|menu_|world_|icon_)",os.path.basename(p))]
print("missing",sorted(set(exp)-set(mine)),"extra",sorted(set(mine)-set(exp)), "count", len(exp))
bad=0
for n,vb in exp.items():
    t=open(D+"/"+n+".svg").read()
    r=ET.fromstring(t)
    assert r.get("viewBox")=="0 0 %d %d"%vb,(n,r.get("viewBox"))
    for e in r.iter():
        tag=e.tag.split("}")[1]
        if tag in ("text","filter","mask","clipPath","style","image","use","pattern") or "class" in e.attrib or "style" in e.attrib or "clip-path" in e.attrib or "filter" in e.attrib:
            print("forbidden",n,tag); bad+=1
        if "Gradient" in tag and e.get("gradientUnits")!="userSpaceOnUse": print("gradunits",n); bad+=1
    ids={e.get("id") for e in r.iter() if e.get("id")}
    for u in re.findall(r"url\(#(\w+)\)",t):
        if u not in ids: print("dangling",n,u); bad+=1
print("bad",bad)
