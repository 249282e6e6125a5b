// usage: sheet out.png cellpx cols bg(0=checker,1=dark,2=light) file.svg...
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc,char**argv){
  if(argc<6){fprintf(stderr,"usage\n");return 1;}
  int cell=atoi(argv[2]),cols=atoi(argv[3]),bg=atoi(argv[4]);int n=argc-5;
  // Rounds up so that a part-filled last row gets its space: 7 files in 3 columns make (7+2)/3 = 3
  // rows.
  int rows=(n+cols-1)/cols; int W=cols*cell,H=rows*cell;
  SDL_Init(0); IMG_Init(IMG_INIT_PNG);
  SDL_Surface*out=SDL_CreateRGBSurfaceWithFormat(0,W,H,32,SDL_PIXELFORMAT_RGBA32);
  for(int y=0;y<H;y++)for(int x=0;x<W;x++){Uint32 c; int ch=((x/16)+(y/16))&1;
    if(bg==0)c=ch?0xffc8c8c8:0xff9a9a9a; else if(bg==1)c=0xff302828; else c=0xffe8f0f0;
    ((Uint32*)out->pixels)[y*W+x]=c;}
  for(int i=0;i<n;i++){
    SDL_RWops*rw=SDL_RWFromFile(argv[5+i],"rb"); if(!rw){fprintf(stderr,"open %s\n",argv[5+i]);continue;}
    // keep aspect: read viewBox roughly via IMG (sized call with w only? give both)
    SDL_Surface*s=IMG_LoadSizedSVG_RW(rw,cell-4,0); SDL_RWclose(rw);
    if(!s){fprintf(stderr,"fail %s: %s\n",argv[5+i],IMG_GetError());continue;}
    // Fitting the width can leave a tall picture too high, so it is loaded again by height. With
    // 100 pixel cells, a 1:2 picture first comes out 96 by 192, then 48 by 96.
    if(s->h>cell-4){SDL_FreeSurface(s);rw=SDL_RWFromFile(argv[5+i],"rb");s=IMG_LoadSizedSVG_RW(rw,0,cell-4);SDL_RWclose(rw);}
    // Cells fill row by row with a 2 pixel margin: in 3 columns, file 4 lands in column 1, row 1.
    SDL_Rect d={ (i%cols)*cell+2,(i/cols)*cell+2,s->w,s->h};
    SDL_SetSurfaceBlendMode(s,SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(s,NULL,out,&d); SDL_FreeSurface(s);
  }
  IMG_SavePNG(out,argv[1]); return 0;}
