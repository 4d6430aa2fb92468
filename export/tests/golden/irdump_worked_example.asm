IR_Tab:	.db  23, 58, 145, 2
.EQU	Toleranz  =  6
.EQU	IR_Low_size  =  3
.EQU	IR_High_size =  3
 
.ifdef debug
Ir_Werte:	.dw   0xFF14
	.dw   0x011A
	.dw   0x008B
	.dw   0x0011
	.dw   0x0012
	.dw   0x0011
	.dw   0x0034
	.dw   0x0012
	.dw   0x0010
	.dw   0x0035
	.dw   0x0011
.endif
